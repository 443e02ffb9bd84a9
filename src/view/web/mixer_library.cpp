/*
 * Serves the mixer functions linked into the program as one table of pointers.
 */
#include "view/mixer_library.h"

namespace dr {

const MixerLibrary* mixerLibrary() {
  // Filled by position, so the order must follow MixerLibrary's declaration.
  static const MixerLibrary linked{Mix_OpenAudioDevice, Mix_CloseAudio, Mix_AllocateChannels, Mix_QuickLoad_RAW,
                                   Mix_FreeChunk,       Mix_PlayChannelTimed, Mix_HaltChannel, Mix_Playing,
                                   Mix_Volume,          Mix_Pause,      Mix_Resume};
  return &linked;
}

}  // namespace dr

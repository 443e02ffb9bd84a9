#pragma once
// The SDL2_mixer functions the audio device calls. The mixer library links a decoder for every
// format it reads (fluidsynth's tree alone is dozens of libraries), none of which the game's
// synthesised sound needs, and mapping them took milliseconds of every start before the window
// could open: on the desktop the device loads it as it opens, once the first frame is up. The
// browser links it in.
#include <SDL_mixer.h>

namespace dr {

struct MixerLibrary {
  decltype(&Mix_OpenAudioDevice) openAudioDevice;
  decltype(&Mix_CloseAudio) closeAudio;
  decltype(&Mix_AllocateChannels) allocateChannels;
  decltype(&Mix_QuickLoad_RAW) quickLoadRaw;
  decltype(&Mix_FreeChunk) freeChunk;
  decltype(&Mix_PlayChannelTimed) playChannelTimed;
  decltype(&Mix_HaltChannel) haltChannel;
  decltype(&Mix_Playing) playing;
  decltype(&Mix_Volume) volume;
  decltype(&Mix_Pause) pause;
  decltype(&Mix_Resume) resume;
};

// The library's functions, loaded on the first call and kept for the rest of the process; null,
// with SDL's error saying why, when it cannot be loaded.
const MixerLibrary* mixerLibrary();

}  // namespace dr

/*
 * Resolves the SDL2_mixer functions at run time into one table of pointers. The first call to
 * mixerLibrary() does the loading, and later calls return the same result, a failure included.
 */
#include "view/mixer_library.h"

#include <SDL.h>

namespace dr {
namespace {

// SDL2_mixer's soname, the same for every 2.x release.
constexpr const char* kMixerLibraryFile = "libSDL2_mixer-2.0.so.0";

template <class F>
bool find(void* library, const char* name, F& f) {
  f = reinterpret_cast<F>(SDL_LoadFunction(library, name));
  return f != nullptr;
}

const MixerLibrary* load() {
  static MixerLibrary mix;
  void* const library = SDL_LoadObject(kMixerLibraryFile);
  if (!library) return nullptr;
  const bool all =
      find(library, "Mix_OpenAudioDevice", mix.openAudioDevice) && find(library, "Mix_CloseAudio", mix.closeAudio) &&
      find(library, "Mix_AllocateChannels", mix.allocateChannels) && find(library, "Mix_QuickLoad_RAW", mix.quickLoadRaw) &&
      find(library, "Mix_FreeChunk", mix.freeChunk) && find(library, "Mix_PlayChannelTimed", mix.playChannelTimed) &&
      find(library, "Mix_HaltChannel", mix.haltChannel) && find(library, "Mix_Playing", mix.playing) &&
      find(library, "Mix_Volume", mix.volume) && find(library, "Mix_Pause", mix.pause) &&
      find(library, "Mix_Resume", mix.resume);
  // The && chain stops at the first name not found, leaving later pointers unset, so the table is
  // handed out only when complete. The library then stays loaded, because the pointers lead into
  // it.
  if (all) return &mix;
  SDL_UnloadObject(library);
  return nullptr;
}

}  // namespace

const MixerLibrary* mixerLibrary() {
  static const MixerLibrary* const loaded = load();
  return loaded;
}

}  // namespace dr

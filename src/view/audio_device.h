#pragma once
// Plays the scene's audio sources through SDL2_mixer: loops while a source plays, one-shots
// each time its play count grows (reporting the end back through AudioSource::finished), the
// engine's note following AudioSource::pitch, and the global audio pause muting everything.
// Songs are made on a worker thread when a scene first plays one (the scene's first frames run
// while it is made) and let go when a scene that does not play it starts.
#include <SDL_mixer.h>

#include <cstdint>
#include <future>
#include <string_view>
#include <vector>

#include "view/sound_bank.h"

namespace dr {

class AudioSource;
class Scene;
struct MixerLibrary;

class AudioDevice {
public:
  AudioDevice();
  ~AudioDevice() { close(); }
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Starts synthesising the bank on a worker thread, so that it overlaps the window's opening.
  void prepare();
  // Opens the device with the bank (synthesised now unless prepare() has started it); false
  // (logged) when there is no audio device, and the game then runs silent.
  bool open();
  void close();
  bool isOpen() const { return open_; }

  void update(Scene& scene, bool paused, uint64_t sceneLoads);

  const SoundBank& bank() const { return bank_; }
  int voicesPlaying() const;

private:
  struct Voice {
    AudioSource* source;
    int channel;
    int variant;
    uint32_t playCount;
    bool seen;
  };
  struct Song {
    std::string_view name;
    std::future<SoundClip> making;
    SoundClip clip;
    Mix_Chunk* chunk = nullptr;
    bool wanted = false;  // by a source of the current scene
  };
  // Null while the clip's song is still being made (`pending`) or when there is no such clip.
  Mix_Chunk* chunkFor(const AudioSource& s, int& variant, bool& pending);
  Mix_Chunk* songChunk(Song& song);
  void releaseUnwantedSongs();
  void start(Voice& v, Mix_Chunk* chunk, int loops);

  const MixerLibrary* mix_ = nullptr;  // from open()
  SoundBank bank_;
  std::future<void> synthesised_;  // valid from prepare() to open()
  std::vector<Mix_Chunk*> clipChunks_;    // parallel to bank_.clips()
  std::vector<Mix_Chunk*> engineChunks_;  // parallel to bank_.engineVariants()
  std::vector<Song> songs_;               // one per SoundBank::songNames()
  std::vector<Voice> voices_;
  const Scene* scene_ = nullptr;
  uint64_t sceneLoads_ = 0;
  bool open_ = false;
  bool paused_ = false;
  bool sceneChanged_ = false;
};

}  // namespace dr

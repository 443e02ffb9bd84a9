// The audio device against SDL's dummy driver: no sound card needed, the mixer still plays.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "view/audio_device.h"

namespace dr {
namespace {

// Each scene's song is made when the scene first plays it: the scene's music starts within a
// few updates, with no missing clip, and a song played again after another scene let it go is
// made again. A race restarted in place of itself keeps playing its song.
TEST(AudioDevice, EachScenesSongStartsWhenTheSceneFirstPlaysIt) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  Engine engine;
  for (auto song : SoundBank::songNames())
    engine.registerScene(std::string(song), [song](Scene& s) {
      auto& music = s.create("Music").add<AudioSource>();
      music.clip = std::string(song);
      music.loop = true;
      music.playOnAwake = true;
    });
  AudioDevice audio;
  ASSERT_TRUE(audio.open());
  for (const char* scene : {"menu_music", "race_music", "race_music", "ending_music", "menu_music"}) {
    SCOPED_TRACE(scene);
    engine.loadSceneNow(scene);
    // The song is made on a worker; a generous bound, not a timing.
    for (int i = 0; i < 2000 && audio.voicesPlaying() == 0; ++i) {
      audio.update(*engine.scene(), false, engine.sceneLoads());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(audio.voicesPlaying(), 1);
  }
  audio.close();
}

}  // namespace
}  // namespace dr

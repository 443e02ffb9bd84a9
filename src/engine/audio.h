#pragma once
// An audio source on a scene object. The game starts and stops it; the audio device (view)
// mixes every source that is audible: playing, on an active object, and the global audio pause
// off. A play-on-awake source plays for as long as its object is active, which is how the
// scenes' music follows its object.
#include <cstdint>
#include <string>

#include "engine/component.h"

namespace dr {

class AudioSource : public Component {
public:
  std::string clip;  // a clip of the game's synthesised sound bank: "menu_music", "coin", ...
  bool loop = false;
  bool playOnAwake = false;
  float volume = 1.0f;
  float pitch = 1.0f;  // engines follow their revs through this

  void play() {
    playing_ = true;
    ++playCount_;
  }
  void stop() { playing_ = false; }
  // A looping source that was started and not stopped, or a play-on-awake one, while its
  // object is active. A one-shot counts as playing until the device finishes it.
  bool isPlaying() const;
  uint32_t playCount() const { return playCount_; }
  void finished() { playing_ = false; }  // the device reached the end of a one-shot

private:
  bool playing_ = false;
  uint32_t playCount_ = 0;
};

}  // namespace dr

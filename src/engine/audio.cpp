/*
 * With playOnAwake set, stop() does not change the answer; disabling the source does.
 */
#include "engine/audio.h"

#include "engine/object.h"

namespace dr {

bool AudioSource::isPlaying() const {
  return enabled && object().activeInHierarchy() && (playing_ || playOnAwake);
}

}  // namespace dr

#include "race/race_clock.h"

#include <cmath>

namespace dr {
namespace {

// Halves go to the even neighbour, whatever the floating-point environment says.
float roundHalfEven(float x) {
  const float down = std::floor(x);
  const float frac = x - down;
  if (frac > 0.5f) return down + 1.0f;
  if (frac < 0.5f) return down;
  return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
}

}  // namespace

ClockReading readClock(float totalSeconds) {
  ClockReading r{static_cast<int32_t>(std::floor(totalSeconds / 60.0f)),
                 static_cast<int32_t>(roundHalfEven(std::fmod(totalSeconds, 60.0f)))};
  if (r.seconds == 60) {
    r.minutes += 1;
    r.seconds = 0;
  }
  return r;
}

}  // namespace dr

#pragma once
// The race clock's reading as minutes and seconds: the seconds rounded to the nearest whole
// one, halves to the even neighbour, and a rounded 60 carried into the minutes. The HUD's clock
// and its time gaps read the same way.
#include <cstdint>

namespace dr {

struct ClockReading {
  int32_t minutes = 0;
  int32_t seconds = 0;
};

ClockReading readClock(float totalSeconds);

}  // namespace dr

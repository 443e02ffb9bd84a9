#pragma once
// Writing numbers into labels every frame: the text is formatted on the stack and assigned, so a
// short label reuses its string's own storage and the frame allocates nothing.
#include <fmt/format.h>

#include <cstdint>

#include "engine/ui.h"

namespace dr {

inline void setLabelNumber(TextLabel* label, int32_t value) {
  if (!label) return;
  char buf[16];
  auto r = fmt::format_to_n(buf, sizeof buf, "{}", value);
  label->text.assign(buf, r.size);
}

inline void setLabelClock(TextLabel* label, int32_t minutes, int32_t seconds) {
  if (!label) return;
  // A race clock reads under 100 minutes: written digit by digit, as "{:02}" would, without
  // parsing the format every frame.
  if (minutes >= 0 && minutes < 100 && seconds >= 0 && seconds < 100) {
    const char clock[5] = {char('0' + minutes / 10), char('0' + minutes % 10), ':', char('0' + seconds / 10),
                           char('0' + seconds % 10)};
    label->text.assign(clock, sizeof clock);
    return;
  }
  char buf[32];
  auto r = fmt::format_to_n(buf, sizeof buf, "{:02}:{:02}", minutes, seconds);
  label->text.assign(buf, r.size);
}

}  // namespace dr

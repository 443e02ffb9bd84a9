#pragma once
// Writing numbers into labels every frame: the text is formatted on the stack and assigned, so a
// short label reuses its string's own storage and the frame allocates nothing.
#include <fmt/format.h>

#include <cstddef>
#include <cstdint>

#include "engine/ui.h"

namespace dr {

inline void setLabelNumber(TextLabel* label, int32_t value) {
  if (!label) return;
  char buf[16];
  auto r = fmt::format_to_n(buf, sizeof buf, "{}", value);
  label->text.assign(buf, r.size);
}

// "mm:ss", after `sign` unless it is '\0'.
inline void setLabelClock(TextLabel* label, int32_t minutes, int32_t seconds, char sign = '\0') {
  if (!label) return;
  // A race clock reads under 100 minutes: written digit by digit, as "{:02}" would, without
  // parsing the format every frame.
  if (minutes >= 0 && minutes < 100 && seconds >= 0 && seconds < 100) {
    char clock[6];
    std::size_t n = 0;
    if (sign != '\0') clock[n++] = sign;
    for (const char c : {char('0' + minutes / 10), char('0' + minutes % 10), ':', char('0' + seconds / 10),
                         char('0' + seconds % 10)})
      clock[n++] = c;
    label->text.assign(clock, n);
    return;
  }
  char buf[32];
  auto r = sign != '\0' ? fmt::format_to_n(buf, sizeof buf, "{}{:02}:{:02}", sign, minutes, seconds)
                         : fmt::format_to_n(buf, sizeof buf, "{:02}:{:02}", minutes, seconds);
  label->text.assign(buf, r.size);
}

}  // namespace dr

#pragma once
// The two flags that pass between scenes in process memory (never saved). The components that
// own them by name (Player, endScreen) derive from these holders, so `Player::winlose` and
// `endScreen::EndingBool` are the same variables wherever they are read.
#include <cstdint>

namespace dr {

struct PlayerFlags {
  // 1 when the last race was won, 0 when it was lost.
  static inline int32_t winlose = 0;
};

struct EndScreenFlags {
  // True asks the menu to open on the level select.
  static inline bool EndingBool = false;
};

}  // namespace dr

#pragma once
// The win rule shared by the clock's and the finish's outcome: a win opens the next level and
// pays 500 coins, but progress stops at level 30.
#include "engine/prefs.h"
#include "state/coins.h"
#include "state/keys.h"

namespace dr {

inline constexpr int32_t kLastProgressLevel = 30;
inline constexpr int32_t kWinCoins = 500;

inline void applyWinRule(Prefs& prefs) {
  const int32_t level = prefs.getInt(keys::LevelNumber);
  if (level < kLastProgressLevel) {
    prefs.setInt(keys::LevelNumber, level + 1);
    payCoins(prefs, kWinCoins);
  }
}

}  // namespace dr

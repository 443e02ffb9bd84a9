#pragma once
// Every change of the coin balance goes through here. The balance is a 32-bit integer, and a
// player who gets near its top keeps what they have: a payment stops at the largest value
// instead of wrapping the balance into a large debt. A price is taken only when the balance
// covers it, so spending never leaves less than 0.
#include <cstdint>
#include <limits>

#include "engine/prefs.h"
#include "state/keys.h"

namespace dr {

constexpr int32_t addSaturating(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + int64_t{b};
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

// Adds `amount` to "coins" and returns the new balance.
inline int32_t payCoins(Prefs& prefs, int32_t amount) {
  const int32_t balance = addSaturating(prefs.getInt(keys::coins), amount);
  prefs.setInt(keys::coins, balance);
  return balance;
}

// Takes `price` (positive) from "coins" when the balance covers it; false, and nothing taken,
// when it does not.
inline bool spendCoins(Prefs& prefs, int32_t price) {
  const int32_t balance = prefs.getInt(keys::coins);
  if (balance < price) return false;
  prefs.setInt(keys::coins, balance - price);
  return true;
}

}  // namespace dr

#include "platform/ads/ad_fill_dice.h"

#include <cmath>

namespace dr {

void AdFillDice::setFillRate(float rate) {
  if (!std::isfinite(rate)) rate = 0.0f;
  fillRate_ = rate < 0.0f ? 0.0f : (rate > 1.0f ? 1.0f : rate);
}

bool AdFillDice::roll() {
  // splitmix64: tiny, well mixed, and every seed (0 included) is usable.
  state_ += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  const double unit = static_cast<double>(z >> 11) * 0x1.0p-53;  // [0, 1)
  return unit < static_cast<double>(fillRate_);
}

}  // namespace dr

#pragma once
// Decides whether a load fills. Seeded and independent of the standard library's distributions,
// so the same seed gives the same fills on every machine.
#include <cstdint>

namespace dr {

class AdFillDice {
public:
  explicit AdFillDice(std::uint64_t seed = 1) : state_(seed) {}

  void setFillRate(float rate);
  float fillRate() const { return fillRate_; }
  // True with probability fillRate: 1.0 always fills, 0.0 never does.
  bool roll();

private:
  std::uint64_t state_;
  float fillRate_ = 1.0f;
};

}  // namespace dr

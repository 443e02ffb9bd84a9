#include "vehicle/steer_ramp.h"

#include <algorithm>
#include <cmath>

namespace dr {

float SteerRamp::step(float target, float speedFraction, float dtS) {
  target = std::clamp(target, -1.0f, 1.0f);
  if (dtS <= 0.0f) return value_;
  // Toward the middle (or across it) the bar swings back at the fast rate and stops at the
  // middle for the frame, so a change of side never skips the straight-ahead position.
  const bool backward = value_ != 0.0f && (target == 0.0f || (target > 0.0f) != (value_ > 0.0f) ||
                                           std::abs(target) < std::abs(value_));
  if (backward) {
    const float stop = (target > 0.0f) != (value_ > 0.0f) ? 0.0f : target;
    const float d = kBackPerS * dtS;
    value_ = value_ > stop ? std::max(stop, value_ - d) : std::min(stop, value_ + d);
    return value_;
  }
  const float s = std::clamp(speedFraction, 0.0f, 1.0f);
  const float d = (kOutAtRestPerS + (kOutAtTopPerS - kOutAtRestPerS) * s) * dtS;
  value_ = std::clamp(target, value_ - d, value_ + d);
  return value_;
}

}  // namespace dr

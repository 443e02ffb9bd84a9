#pragma once
// What a driver asks of a vehicle this frame, written by whoever drives it: keyboard, pad,
// on-screen controls or the AI driver.
namespace dr {

inline constexpr float kBoostResting = 1.0f;
inline constexpr float kBoostNitro = 2.5f;

struct VehicleControls {
  float throttle = 0.0f;   // 0..1
  float brake = 0.0f;      // 0..1 (also reverse once stopped)
  float steer = 0.0f;      // -1 (left) .. 1 (right)
  float handbrake = 0.0f;  // 0..1
  float boost = kBoostResting;
};

}  // namespace dr

/*
 * Turns raw pad, pointer and orientation readings into steering and pedal values. Each analogue
 * reading passes through deadZone, which removes small offsets and keeps the result in -1..1.
 */
#include "view/device_mapping.h"

#include <algorithm>
#include <cmath>

namespace dr {
namespace {

// Rescales what lies beyond the zone so that output grows from 0 at its edge instead of jumping:
// with dz 0.15, 0.575 gives 0.425 / 0.85 = 0.5.
float deadZone(float v, float dz) {
  if (std::abs(v) < dz) return 0.0f;
  return std::clamp((v - std::copysign(dz, v)) / (1.0f - dz), -1.0f, 1.0f);
}

}  // namespace

void applyPad(const PadReading& pad, InputState& in) {
  GamepadState& g = in.pad;
  g = GamepadState{};
  g.connected = true;
  g.steer = deadZone(pad.leftX, 0.15f);
  g.dpadSteer = (pad.dpadRight ? 1.0f : 0.0f) - (pad.dpadLeft ? 1.0f : 0.0f);
  g.throttle = std::max(deadZone(pad.rightTrigger, 0.05f), 0.0f);
  g.brake = std::max(deadZone(pad.leftTrigger, 0.05f), 0.0f);
  g.handbrake = pad.a || pad.rightShoulder;
  g.boost = pad.x || pad.b || pad.leftShoulder;
  g.lookBack = pad.y;
  g.back = pad.start || pad.back;
  if (g.lookBack) in.setHeld(Key::B, true);
  if (g.back) in.setHeld(Key::Escape, true);
  if (pad.a) in.setHeld(Key::Enter, true);
}

float tiltFromPointer(float x, float width) {
  if (width <= 0.0f) return 0.0f;
  const float t = (x - width * 0.5f) / (width * 0.25f);
  return deadZone(std::clamp(t, -1.0f, 1.0f), 0.04f);
}

float tiltFromOrientation(float betaDegrees, float gammaDegrees, int screenAngle) {
  // C++'s % keeps the sign, so a turn of -90 is brought to 270 here.
  const int angle = ((screenAngle % 360) + 360) % 360;
  float roll = 0.0f;
  switch (angle) {
    case 0: roll = gammaDegrees; break;
    case 90: roll = betaDegrees; break;
    case 180: roll = -gammaDegrees; break;
    case 270: roll = -betaDegrees; break;
    default: return 0.0f;  // only the four screen turns exist
  }
  // Past a quarter turn the phone is upside down on that axis: lean back toward level.
  if (roll > 90.0f) roll = 180.0f - roll;
  // Folding mirrors the lean: -170 becomes -10, while -120 becomes -60, still full lock after the
  // clamp.
  if (roll < -90.0f) roll = -180.0f - roll;
  return deadZone(std::clamp(roll / kTiltFullLockDegrees, -1.0f, 1.0f), 0.04f);
}

}  // namespace dr

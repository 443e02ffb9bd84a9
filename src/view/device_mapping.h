#pragma once
// What the player's devices mean to the game, apart from SDL so it can be checked without a pad
// or a window: a game pad's sticks, triggers and buttons, and the pointer standing in for a
// tilt sensor on machines without one.
#include "engine/input.h"

namespace dr {

// One game pad as read this frame: sticks -1..1 (y down is positive, as SDL reports it),
// triggers 0..1.
struct PadReading {
  float leftX = 0.0f;
  float leftTrigger = 0.0f;
  float rightTrigger = 0.0f;
  bool a = false, b = false, x = false, y = false;
  bool start = false, back = false;
  bool leftShoulder = false, rightShoulder = false;
  bool dpadLeft = false, dpadRight = false;
};

// Left stick or the d-pad steers (the d-pad kept apart: it is on/off steering, which the
// controls ease in), right trigger is gas, left trigger brake, A the handbrake, X or B nitro,
// Y looks back, Start or Back pause. Looking back, pausing and confirming (A, on the race's
// panels) reach the game as the B, Escape and Enter keys, the keys the camera, the
// pause and the panels already read; the rest goes into `in.pad`. Keys already held stay held.
void applyPad(const PadReading& pad, InputState& in);

// The tilt a pointer stands for at window x `x` of `width`: the window's middle is level, and a
// quarter of the width to either side is full lock, so a thumb sliding along the tilt scheme's
// wide gas pedal covers the whole range.
float tiltFromPointer(float x, float width);

// The tilt a phone's orientation stands for, from the browser's device-orientation angles in
// degrees (beta: about the device's short axis, gamma: about its long axis) and the angle the
// screen is turned to (0, 90, 180, 270: how far the picture is turned counter-clockwise on the
// device). Steering is the roll about the screen's vertical, whichever way the phone is held:
// gamma upright, beta in landscape; a lean of kTiltFullLockDegrees is full lock.
inline constexpr float kTiltFullLockDegrees = 30.0f;
float tiltFromOrientation(float betaDegrees, float gammaDegrees, int screenAngle);

}  // namespace dr

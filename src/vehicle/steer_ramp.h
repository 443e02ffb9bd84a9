#pragma once
// On/off steering (keys, a pad's d-pad, the touch arrows) turned into a bar that swings over
// a fraction of a second, as a hand would turn it: a held key reaches full lock in a quarter of
// a second at rest and in half a second at top speed, and a released one comes back to the
// middle twice as fast again. Without it every press is a flick to full lock, and the quad
// slides through each bend. Sticks, tilt and the wheel already carry the hand's own swing.
namespace dr {

class SteerRamp {
public:
  static constexpr float kOutAtRestPerS = 4.0f;
  static constexpr float kOutAtTopPerS = 2.0f;
  static constexpr float kBackPerS = 8.0f;

  // Moves toward `target` (-1..1) over `dtS` and returns the new steer; `speedFraction` is the
  // vehicle's speed as a fraction of its top speed.
  float step(float target, float speedFraction, float dtS);
  float value() const { return value_; }

private:
  float value_ = 0.0f;
};

}  // namespace dr

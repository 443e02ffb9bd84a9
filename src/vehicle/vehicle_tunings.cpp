/*
 * Builds complete VehicleTuning values from two tables of per-quad numbers, and turns the player
 * table into the garage's rating bars. A row sets five fields and every other one keeps its
 * default from VehicleTuning, so a change to those defaults reaches all the quads. The lookups
 * clamp their index before touching a table.
 */
#include "vehicle/vehicle_tunings.h"

#include <algorithm>

namespace dr {

namespace {

// The tables fill this by position and all five fields are floats, so swapping two of them
// compiles and silently mixes up the numbers.
struct Row {
  float maxSpeedKmh, engineForceN, wheelFriction, massKg, nitroForceN;
};

// Each step up the garage buys top speed, pull and grip.
constexpr Row kPlayer[kPlayerVehicleCount] = {
    {92.0f, 2300.0f, 1.50f, 330.0f, 2200.0f},
    {100.0f, 2550.0f, 1.58f, 320.0f, 2400.0f},
    {108.0f, 2800.0f, 1.66f, 315.0f, 2600.0f},
    {117.0f, 3100.0f, 1.74f, 310.0f, 2800.0f},
    {126.0f, 3450.0f, 1.82f, 300.0f, 3000.0f},
};

constexpr Row kOpponent[4] = {
    {98.0f, 2500.0f, 1.60f, 320.0f, 0.0f},
    {101.0f, 2600.0f, 1.62f, 320.0f, 0.0f},
    {95.0f, 2450.0f, 1.58f, 325.0f, 0.0f},
    {104.0f, 2700.0f, 1.64f, 315.0f, 0.0f},
};

VehicleTuning fromRow(const Row& r) {
  VehicleTuning t;
  t.maxSpeedKmh = r.maxSpeedKmh;
  t.engineForceN = r.engineForceN;
  t.wheelFriction = r.wheelFriction;
  t.massKg = r.massKg;
  t.nitroForceN = r.nitroForceN;
  return t;
}

}  // namespace

VehicleTuning playerVehicleTuning(int index) {
  VehicleTuning t = fromRow(kPlayer[std::clamp(index, 0, kPlayerVehicleCount - 1)]);
  t.nitroEnabled = true;
  return t;
}

GarageRatings garageRatings(int index) {
  // The weakest keeps a bar a player can see; the spread between them is what tells them apart.
  constexpr float kFloor = 0.3f;
  auto rate = [&](auto measure) {
    float lo = measure(kPlayer[0]), hi = lo;
    for (const Row& r : kPlayer) {
      lo = std::min(lo, measure(r));
      hi = std::max(hi, measure(r));
    }
    const float v = measure(kPlayer[std::clamp(index, 0, kPlayerVehicleCount - 1)]);
    // Places v linearly between the garage's lowest and highest. For speed at index 2: (108 - 92)
    // / (126 - 92) = 0.47, and 0.3 + 0.7 * 0.47 gives about 0.63. Equal values throughout would
    // divide by zero, hence the 1.
    return hi > lo ? kFloor + (1.0f - kFloor) * (v - lo) / (hi - lo) : 1.0f;
  };
  return {rate([](const Row& r) { return r.maxSpeedKmh; }),
          rate([](const Row& r) { return r.engineForceN / r.massKg; }),
          rate([](const Row& r) { return r.wheelFriction; })};
}

VehicleTuning opponentTuning(int k) {
  VehicleTuning t = fromRow(kOpponent[std::clamp(k, 1, 4) - 1]);
  t.nitroEnabled = false;
  return t;
}

}  // namespace dr

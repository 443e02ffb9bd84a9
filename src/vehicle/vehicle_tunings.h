#pragma once
// The vehicles as data: the five quads of the garage, dearer ones faster, quicker and grippier,
// and the opponents' quads.
#include "vehicle/vehicle_controller.h"

namespace dr {

inline constexpr int kPlayerVehicleCount = 5;

// 0 .. 4, the garage's order (0 the cheapest); out of range is clamped.
VehicleTuning playerVehicleTuning(int index);
// How the garage rates player vehicle `index` (clamped), each from 0.3 for the garage's weakest
// to 1 for its best: top speed, acceleration (engine pull per kilogram) and handling (wheel grip).
struct GarageRatings {
  float speed, acceleration, handling;
};
GarageRatings garageRatings(int index);

// Opponent k = 1 .. 4 (OppQuad1 .. OppQuad4); out of range is clamped. No nitro.
VehicleTuning opponentTuning(int k);

}  // namespace dr

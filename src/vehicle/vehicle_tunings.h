#pragma once
// The vehicles as data: the five quads of the garage, dearer ones faster, quicker and grippier,
// and the opponents' quads.
#include "vehicle/vehicle_controller.h"

namespace dr {

inline constexpr int kPlayerVehicleCount = 5;

// 0 .. 4, the garage's order (0 the cheapest); out of range is clamped.
VehicleTuning playerVehicleTuning(int index);
// Opponent k = 1 .. 4 (OppQuad1 .. OppQuad4); out of range is clamped. No nitro.
VehicleTuning opponentTuning(int k);

}  // namespace dr

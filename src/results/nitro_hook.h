#pragma once
// The nitro counter: on a vehicle, it counts the nitro bursts the vehicle starts into "nos" for
// the statistics screen, and keeps the vehicle's NitroEffect on exactly while it burns nitro.
#include <cstdint>

#include "vehicle/vehicle_events.h"

namespace dr {

class NitroHook : public NitroStepListener {
public:
  int32_t i = 0;  // bursts this vehicle started in this race

  void nitroRoutineRan(VehicleController& vehicle, bool nitroStep, bool burstStarted) override;
};

}  // namespace dr

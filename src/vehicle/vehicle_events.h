#pragma once
// The two events of the vehicle package that a game hangs its own counters on: a skid-mark
// segment laid, and each run of a vehicle's nitro routine. A listener is a component: the
// skid-mark manager tells the one on its own object, a vehicle's controller the one on the
// vehicle's object. Without a listener the package just drives.
#include "engine/component.h"

namespace dr {

class SkidmarkManager;
class VehicleController;

class SkidSegmentListener : public Component {
public:
  // A wheel's point was far enough from its previous mark to lay a new segment.
  virtual void skidSegmentAdded(SkidmarkManager& manager) = 0;
};

class NitroStepListener : public Component {
public:
  // Every physics step of a vehicle with nitro enabled. `nitroStep`: the vehicle burns nitro on
  // this step; `burstStarted`: this step starts a burst (its loop sound was not playing yet).
  virtual void nitroRoutineRan(VehicleController& vehicle, bool nitroStep, bool burstStarted) = 0;
};

}  // namespace dr

#pragma once
// The wrong-way notice: shown once the player's vehicle has faced back along the route for a
// moment while it may drive, hidden as soon as it faces the right way again. "Back" is against
// the stretch of road the player's tracker is on, from the waypoint last passed to the next one,
// so a waypoint passed wide (which the tracker still waits for) does not set it off.
#include "engine/component.h"

namespace dr {

class DrivenVehicle;
class Kadrel_AI;
class SceneObject;
class VehicleController;

class WrongWay : public Component {
public:
  const DrivenVehicle* driven = nullptr;
  SceneObject* notice = nullptr;
  // Seconds of facing back before the notice shows: a spin is not a wrong way.
  float holdS = 0.75f;

  void start() override;
  void lateUpdate() override;

private:
  bool facingBack() const;

  const Kadrel_AI* tracker_ = nullptr;
  const VehicleController* vehicle_ = nullptr;
  float facingBackS_ = 0.0f;
};

}  // namespace dr

#pragma once
// The waypoint-following driver: steers toward the route, brakes for corners, avoids the other
// racers and recovers when stuck. It drives only while its controller's canControl is set.
// When a trigger contact of its vehicle ends with an object tagged "coin", it hides that coin
// (the game's coin removal by opponents).
#include <cstdint>

#include "engine/component.h"

namespace dr {

class VehicleController;
class WaypointContainer;

class AiDriver : public Component {
public:
  WaypointContainer* waypointsContainer = nullptr;  // else the first active one, on start
  int32_t currentWaypoint = 0;
  float skill = 1.0f;  // 0.7 .. 1.1: scales the target speed through corners

  void start() override;
  void fixedUpdate() override;
  void onTriggerExit(SceneObject& other) override;

  bool stuck() const { return stuckTimerS_ > 0.0f; }

private:
  VehicleController* controller_ = nullptr;
  float stuckTimerS_ = 0.0f;
  float reverseTimerS_ = 0.0f;
};

}  // namespace dr

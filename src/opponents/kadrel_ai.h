#pragma once
// Every racer's progress tracker: counts the route's waypoints its racer passes, in order and
// one per physics step, once the racer may drive. It never steers; the live positions compare
// its totalWaypointPassed. Its navigator, on the front axle line, is given the next waypoint
// as its destination while it stands on the navigation mesh.
#include <cstdint>

#include "engine/component.h"

namespace dr {

class NavAgent;
class VehicleController;
class WaypointContainer;

class Kadrel_AI : public Component {
public:
  VehicleController* carController = nullptr;
  WaypointContainer* waypointsContainer = nullptr;
  int32_t currentWaypoint = 0;
  int32_t lap = 0;
  int32_t totalWaypointPassed = 0;
  int32_t nextWaypointPassRadius = 40;  // world units
  NavAgent* navigator = nullptr;

  void start() override;
  void update() override;
  void fixedUpdate() override;

private:
  bool released() const;
};

}  // namespace dr

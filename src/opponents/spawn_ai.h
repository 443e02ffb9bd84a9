#pragma once
// Marks an opponent's starting slot: at scene creation it puts the opponent here and tells its
// AI driver which waypoint to head for first. Each route's four slots carry one; only the shown
// route's wake, when the race controller shows that route.
#include <cstdint>

#include "engine/component.h"

namespace dr {

class SceneObject;

class SpawnAI : public Component {
public:
  SceneObject* Vehicle = nullptr;
  int32_t CurrentWayPointNumber = 0;

  void awake() override;
};

}  // namespace dr

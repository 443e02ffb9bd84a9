#pragma once
// The route as an ordered list of scene objects; only their world positions matter.
#include <vector>

#include "engine/component.h"

namespace dr {

class SceneObject;

class WaypointContainer : public Component {
public:
  std::vector<SceneObject*> waypoints;
};

}  // namespace dr

#pragma once
// On the start position of a route: shows the vehicle chosen in the garage and puts it here.
// Each route's start position carries one; only the shown route's wakes, when the race
// controller shows that route, so the vehicle always stands on the route being raced.
#include <vector>

#include "engine/component.h"

namespace dr {

class SceneObject;

class SpawnTruck : public Component {
public:
  // The five player vehicles in the garage's order.
  std::vector<SceneObject*> Truck;

  void awake() override;
};

}  // namespace dr

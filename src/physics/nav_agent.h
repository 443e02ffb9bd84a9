#pragma once
// A navigation-mesh agent on Recast/Detour: the scene's navigation mesh is built from the shown
// route's road. The agent only plans; it never moves a vehicle.
#include <glm/glm.hpp>

#include "engine/component.h"

namespace dr {

class NavAgent : public Component {
public:
  float radius = 0.5f;
  float speed = 3.5f;
  float angularSpeed = 120.0f;
  float acceleration = 8.0f;
  float height = 2.0f;
  int avoidancePriority = 50;

  bool isOnNavMesh() const;
  void setDestination(const glm::vec3& pointWS);
  bool hasDestination() const { return hasDestination_; }
  glm::vec3 destination() const { return destination_; }

private:
  bool hasDestination_ = false;
  glm::vec3 destination_{0.0f};
};

}  // namespace dr

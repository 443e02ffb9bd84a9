#pragma once
// A navigation-mesh agent on Recast/Detour: the scene's navigation mesh is built from the shown
// route's road. The agent only plans; it never moves a vehicle. A destination is only kept: the
// way there is planned when someone asks for it, since a racer sets one every physics step.
#include <glm/glm.hpp>

#include <vector>

#include "engine/component.h"

namespace dr {

class NavMesh;
class NavMeshSurface;

class NavAgent : public Component {
public:
  float radius = 0.5f;
  float speed = 3.5f;
  float angularSpeed = 120.0f;
  float acceleration = 8.0f;
  float height = 2.0f;
  int avoidancePriority = 50;

  // Whether the object stands on the active route's mesh (within a couple of metres across and
  // a few metres up or down).
  bool isOnNavMesh() const;
  void setDestination(const glm::vec3& pointWS);
  bool hasDestination() const { return hasDestination_; }
  glm::vec3 destination() const { return destination_; }
  // Corner points of the way from where the agent stands to the destination, start first;
  // empty when the agent is off the mesh or no way could be planned.
  const std::vector<glm::vec3>& path() const;

  static constexpr glm::vec3 kOnMeshExtents{2.0f, 3.0f, 2.0f};

private:
  NavMesh* activeMesh() const;

  bool hasDestination_ = false;
  glm::vec3 destination_{0.0f};
  mutable std::vector<glm::vec3> path_;
  mutable glm::vec3 plannedFrom_{0.0f};
  mutable glm::vec3 plannedTo_{0.0f};
  mutable bool planned_ = false;
  // Found on the first question and checked for still being shown on later ones, so a
  // question per physics step does not search the whole scene.
  mutable NavMeshSurface* surface_ = nullptr;
  mutable NavMesh* hintMesh_ = nullptr;
  mutable unsigned int polygonHint_ = 0;  // of hintMesh_
};

}  // namespace dr

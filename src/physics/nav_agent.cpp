#include "physics/nav_agent.h"

#include "engine/object.h"
#include "engine/scene.h"
#include "physics/nav_mesh.h"
#include "physics/nav_mesh_surface.h"

namespace dr {
namespace {
// Planning again each physics step for a destination that did not move, from a point a hand's
// breadth away, gives the same corners: replan only past these distances.
constexpr float kReplanMoveM = 1.0f;
constexpr glm::vec3 kDestinationExtents{6.0f, 8.0f, 6.0f};
float distance2(const glm::vec3& a, const glm::vec3& b) { return glm::dot(a - b, a - b); }
}  // namespace

NavMesh* NavAgent::activeMesh() const {
  if (!surface_ || !surface_->object().activeInHierarchy() || !surface_->enabled)
    surface_ = scene().findObjectOfType<NavMeshSurface>();
  return surface_ ? surface_->navMesh() : nullptr;
}

bool NavAgent::isOnNavMesh() const {
  NavMesh* mesh = activeMesh();
  return mesh && mesh->nearest(object().position(), kOnMeshExtents);
}

void NavAgent::setDestination(const glm::vec3& pointWS) {
  hasDestination_ = true;
  destination_ = pointWS;
  NavMesh* mesh = activeMesh();
  const glm::vec3 from = object().position();
  if (!mesh || !mesh->nearest(from, kOnMeshExtents)) {
    path_.clear();
    planned_ = false;
    return;
  }
  if (planned_ && distance2(from, plannedFrom_) < kReplanMoveM * kReplanMoveM &&
      distance2(pointWS, plannedTo_) < kReplanMoveM * kReplanMoveM)
    return;
  if (path_.capacity() == 0) path_.reserve(64);
  planned_ = mesh->findPath(from, pointWS, kDestinationExtents, path_);
  plannedFrom_ = from;
  plannedTo_ = pointWS;
}

}  // namespace dr

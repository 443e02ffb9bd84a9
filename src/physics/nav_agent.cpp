/*
 * Answers where an agent stands and how it would drive, using the mesh of the shown route. The
 * const questions keep their findings in mutable members: the surface, the last polygon stood on
 * and the last path.
 */
#include "physics/nav_agent.h"

#include "engine/object.h"
#include "engine/scene.h"
#include "physics/nav_mesh.h"
#include "physics/nav_mesh_surface.h"

namespace dr {
namespace {
// Asking again for a destination that did not move, from a point a hand's breadth away, gives
// the same corners: plan again only past these distances.
constexpr float kReplanMoveM = 1.0f;
constexpr glm::vec3 kDestinationExtents{6.0f, 8.0f, 6.0f};
float distance2(const glm::vec3& a, const glm::vec3& b) { return glm::dot(a - b, a - b); }
}  // namespace

NavMesh* NavAgent::activeMesh() const {
  // A surface that was hidden or switched off is looked up again, so a change of route is noticed
  // here.
  if (!surface_ || !surface_->object().activeInHierarchy() || !surface_->enabled)
    surface_ = scene().findObjectOfType<NavMeshSurface>();
  return surface_ ? surface_->navMesh() : nullptr;
}

bool NavAgent::isOnNavMesh() const {
  NavMesh* mesh = activeMesh();
  if (!mesh) return false;
  // A polygon reference has meaning only in its own mesh, so a new mesh starts without a hint.
  if (mesh != hintMesh_) {
    hintMesh_ = mesh;
    polygonHint_ = 0;
  }
  return mesh->within(object().position(), kOnMeshExtents, polygonHint_);
}

void NavAgent::setDestination(const glm::vec3& pointWS) {
  hasDestination_ = true;
  destination_ = pointWS;
}

const std::vector<glm::vec3>& NavAgent::path() const {
  NavMesh* mesh = hasDestination_ ? activeMesh() : nullptr;
  const glm::vec3 from = object().position();
  if (!mesh || !mesh->nearest(from, kOnMeshExtents)) {
    path_.clear();
    planned_ = false;
    return path_;
  }
  if (planned_ && distance2(from, plannedFrom_) < kReplanMoveM * kReplanMoveM &&
      distance2(destination_, plannedTo_) < kReplanMoveM * kReplanMoveM)
    return path_;
  if (path_.capacity() == 0) path_.reserve(64);
  // A failed plan leaves planned_ false, so the next call tries again. The caller holds a
  // reference to path_, which a later call may refill.
  planned_ = mesh->findPath(from, destination_, kDestinationExtents, path_);
  plannedFrom_ = from;
  plannedTo_ = destination_;
  return path_;
}

}  // namespace dr

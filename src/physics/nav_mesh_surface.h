#pragma once
// Marks the object of a route variant as the holder of that route's walkable road. Agents of
// the scene look for the active surface and ask it for the mesh. The mesh is made when the
// surface wakes, that is when the race set-up shows its route, so that no physics step waits
// for it; hidden routes never cost one. Meshes are kept for the process.
#include <memory>
#include <string>

#include "engine/component.h"
#include "physics/nav_mesh.h"

namespace dr {

class NavMeshSurface : public Component {
public:
  // Routes that drive the same road share one key and so one mesh.
  std::string key;
  std::shared_ptr<const NavGeometry> geometry;

  void awake() override;
  // The mesh of this surface; null before it woke, without geometry or when its build failed.
  NavMesh* navMesh() const { return mesh_; }

private:
  NavMesh* mesh_ = nullptr;
};

}  // namespace dr

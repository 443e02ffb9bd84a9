#pragma once
// Marks the object of a route variant as the holder of that route's walkable road. Agents of
// the scene look for the active surface and ask it for the mesh, which is built on that first
// request and then kept for the process, so hidden routes never cost a build.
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

  // The mesh of this surface; null when there is no geometry or its build failed.
  NavMesh* navMesh();

private:
  NavMesh* mesh_ = nullptr;
  bool asked_ = false;
};

}  // namespace dr

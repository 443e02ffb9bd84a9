#include "physics/nav_mesh_surface.h"

namespace dr {

NavMesh* NavMeshSurface::navMesh() {
  if (!asked_) {
    asked_ = true;
    if (geometry) mesh_ = navMeshFor(key, *geometry);
  }
  return mesh_;
}

}  // namespace dr

/*
 * Fetches the surface's shared mesh on waking; without geometry it stays null.
 */
#include "physics/nav_mesh_surface.h"

namespace dr {

void NavMeshSurface::awake() {
  if (geometry) mesh_ = navMeshFor(key, *geometry);
}

}  // namespace dr

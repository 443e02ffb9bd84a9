/*
 * On waking, hands the grid of heights to the scene's physics world; without heights it logs an
 * error and added() stays false.
 */
#include "physics/terrain_collider.h"

#include "engine/log.h"
#include "engine/object.h"
#include "physics/physics_world.h"

namespace dr {

void TerrainCollider::awake() {
  if (!heightfield || heightfield->heights.empty()) {
    Log::error("terrain collider on {} has no heights", object().path());
    return;
  }
  const TerrainHeightfield& hf = *heightfield;
  PhysicsWorld::of(scene()).addHeightfield(hf.heights, hf.samplesX, hf.samplesZ, hf.cellM, hf.originWS);
  added_ = true;
}

}  // namespace dr

/*
 * Compares the player's heading with the current stretch of road each frame and times how long it
 * points back. start finds the tracker and the vehicle; while either is absent facingBack answers
 * false and the notice stays hidden.
 */
#include "opponents/wrong_way.h"

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/object.h"
#include "opponents/kadrel_ai.h"
#include "race/driven_vehicle.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/waypoint_container.h"

namespace dr {
namespace {

// Facing more than about 110 degrees away from the road's direction.
constexpr float kBackCosine = -0.35f;

}  // namespace

void WrongWay::start() {
  if (!driven || !driven->driven()) return;
  tracker_ = driven->driven()->get<Kadrel_AI>();
  vehicle_ = driven->driven()->get<VehicleController>();
}

bool WrongWay::facingBack() const {
  if (!tracker_ || !vehicle_ || !vehicle_->canControl || !tracker_->waypointsContainer) return false;
  const auto& waypoints = tracker_->waypointsContainer->waypoints;
  const auto n = static_cast<int32_t>(waypoints.size());
  if (n < 2) return false;
  const int32_t next = tracker_->currentWaypoint;
  // The waypoint before the next one, wrapping round: heading for 0 on a route of 40 gives 39.
  const int32_t last = (next + n - 1) % n;
  const glm::vec3 road = waypoints[static_cast<std::size_t>(next)]->position() -
                         waypoints[static_cast<std::size_t>(last)]->position();
  const glm::vec3 facing = tracker_->object().forward();
  const glm::vec2 r(road.x, road.z), f(facing.x, facing.z);
  // Normalizing a vector of no length gives no direction, so two waypoints on one spot or a
  // vehicle pointing straight up count as not facing back.
  if (glm::length(r) < 1e-3f || glm::length(f) < 1e-3f) return false;
  return glm::dot(glm::normalize(r), glm::normalize(f)) < kBackCosine;
}

void WrongWay::lateUpdate() {
  if (!notice) return;
  facingBackS_ = facingBack() ? facingBackS_ + engine().deltaTime() : 0.0f;
  const bool show = facingBackS_ >= holdS;
  if (notice->activeSelf() != show) notice->setActive(show);
}

}  // namespace dr

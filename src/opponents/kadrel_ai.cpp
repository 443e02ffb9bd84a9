/*
 * Hangs a navigation agent on the racer and counts the waypoints it comes close to. start() builds
 * the agent on a child object, update() keeps that child at the front axle, and fixedUpdate() sets
 * its destination and advances the counters. The last two do nothing until the vehicle's
 * canControl is set. Counting rests on distance alone, so it goes on while the agent is off the
 * mesh.
 */
#include "opponents/kadrel_ai.h"

#include <glm/glm.hpp>

#include <cstring>

#include "engine/log.h"
#include "engine/scene.h"
#include "physics/nav_agent.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/waypoint_container.h"

namespace dr {

void Kadrel_AI::start() {
  carController = object().get<VehicleController>();
  if (!waypointsContainer) waypointsContainer = scene().findObjectOfType<WaypointContainer>();

  SceneObject& nav = scene().create("Navigator", &object());
  nav.localPosition = glm::vec3(0.0f);
  nav.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  navigator = &nav.add<NavAgent>();
  navigator->radius = 1.0f;
  navigator->speed = 1.0f;
  navigator->angularSpeed = 100000.0f;
  navigator->acceleration = 100000.0f;
  navigator->height = 1.0f;
  navigator->avoidancePriority = 99;
}

bool Kadrel_AI::released() const { return carController && carController->canControl; }

void Kadrel_AI::update() {
  if (!released() || !navigator) return;
  const float axleZ = carController->frontLeftWheelLocalPosition().z;
  navigator->object().setPosition(object().position() + object().forward() * axleZ);
}

void Kadrel_AI::fixedUpdate() {
  if (!released()) return;
  if (!waypointsContainer) {
    Log::error("Waypoints Container Couldn't Found!");
    return;
  }
  const auto& points = waypointsContainer->waypoints;
  if (points.empty()) {
    Log::error("Waypoints Container Doesn't Have Any Waypoints!");
    return;
  }

  // Not range-checked here: the index must start inside the list, and the wrap below keeps it
  // there.
  const glm::vec3 waypoint = points[static_cast<std::size_t>(currentWaypoint)]->position();
  const glm::vec3 self = object().position();
  // Height is ignored: a waypoint above the road counts when the racer drives underneath.
  const glm::vec3 target{waypoint.x, self.y, waypoint.z};

  // Setting the destination the navigator already has changes nothing, on the mesh or off it:
  // the question to the mesh is asked only for a new waypoint.
  bool known = false;
  if (navigator && navigator->hasDestination()) {
    const glm::vec3 kept = navigator->destination();
    // A bytewise match, so a waypoint that has moved at all counts as new.
    known = std::memcmp(&kept, &waypoint, sizeof waypoint) == 0;
  }
  if (navigator && !known && navigator->isOnNavMesh()) navigator->setDestination(waypoint);

  const float distance = glm::length(object().inverseTransformPoint(target));
  if (distance < static_cast<float>(nextWaypointPassRadius)) {
    ++currentWaypoint;
    ++totalWaypointPassed;
    // With 12 waypoints, passing index 11 gives 12, which wraps to 0 and adds a lap;
    // totalWaypointPassed stays at 12 and keeps growing across laps.
    if (currentWaypoint >= static_cast<int32_t>(points.size())) {
      currentWaypoint = 0;
      ++lap;
    }
  }
}

}  // namespace dr

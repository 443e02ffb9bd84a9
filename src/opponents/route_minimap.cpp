#include "opponents/route_minimap.h"

#include <algorithm>
#include <limits>

#include "engine/object.h"
#include "engine/ui.h"
#include "opponents/kadrel_ai.h"
#include "race/driven_vehicle.h"
#include "vehicle/waypoint_container.h"

namespace dr {
namespace {

// Room left round the route so the racers' dots on its edge stay inside the map.
constexpr float kMarginFraction = 0.08f;

}  // namespace

void RouteMinimap::start() {
  if (driven && driven->driven()) tracker_ = driven->driven()->get<Kadrel_AI>();
}

glm::vec2 RouteMinimap::onMap(const glm::vec3& p) const {
  // Seen from above with the route's +z up the map, +x points left (the chase camera's right
  // is -x when it looks along +z), so the map turns the way the road does.
  return {0.5f - (p.x - centre_.x) * perMetre_.x, 0.5f - (p.z - centre_.y) * perMetre_.y};
}

void RouteMinimap::layOutRoute() {
  const auto& waypoints = tracker_->waypointsContainer->waypoints;
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const SceneObject* w : waypoints) {
    const glm::vec3 p = w->position();
    lo = glm::min(lo, glm::vec2(p.x, p.z));
    hi = glm::max(hi, glm::vec2(p.x, p.z));
  }
  centre_ = (lo + hi) * 0.5f;
  // One scale for both axes, so the route keeps its shape in a map of any proportions.
  const glm::vec2 extent = glm::max(hi - lo, glm::vec2(1.0f));
  const glm::vec2 room = map->size * (1.0f - 2.0f * kMarginFraction);
  const float refPerMetre = std::min(room.x / extent.x, room.y / extent.y);
  perMetre_ = refPerMetre / map->size;
  map->route.clear();
  map->route.reserve(waypoints.size());
  for (const SceneObject* w : waypoints) map->route.push_back(onMap(w->position()));
}

void RouteMinimap::lateUpdate() {
  if (!map || !tracker_) return;
  if (map->route.empty()) {
    if (!tracker_->waypointsContainer || tracker_->waypointsContainer->waypoints.empty()) return;
    layOutRoute();
  }
  map->dots[0] = onMap(tracker_->object().position());
  map->dotShown[0] = true;
  for (std::size_t k = 0; k < opponents.size(); ++k) {
    const SceneObject* o = opponents[k];
    map->dotShown[k + 1] = o && o->activeInHierarchy();
    if (map->dotShown[k + 1]) map->dots[k + 1] = onMap(o->position());
  }
}

}  // namespace dr

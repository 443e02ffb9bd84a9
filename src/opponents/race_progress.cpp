/*
 * Turns the player's tracker into the lap and checkpoint labels. start finds the tracker and the
 * kind of race; the first frame with a usable route ties each checkpoint to a waypoint index,
 * once. From then on each frame only counts the indices the tracker has gone past.
 */
#include "opponents/race_progress.h"

#include <fmt/format.h>
#include <glm/glm.hpp>

#include <algorithm>
#include <limits>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "opponents/kadrel_ai.h"
#include "race/driven_vehicle.h"
#include "state/keys.h"
#include "state/level_table.h"
#include "vehicle/waypoint_container.h"

namespace dr {
namespace {

float flatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

void RaceProgress::start() {
  if (driven && driven->driven()) tracker_ = driven->driven()->get<Kadrel_AI>();
  const auto row = levelRow(engine().prefs().getInt(keys::LevelNumber));
  openEnded_ = row && row->kind == RaceKind::Elimination;
}

// Needs a tracker with at least one waypoint, which lateUpdate checks first: the index is taken
// modulo the waypoint count.
void RaceProgress::placeCheckpoints() {
  const auto& waypoints = tracker_->waypointsContainer->waypoints;
  const auto n = static_cast<int32_t>(waypoints.size());
  for (const SceneObject* cp : checkpoints) {
    if (!cp || !cp->activeInHierarchy()) continue;
    int32_t nearest = 0;
    float best = std::numeric_limits<float>::max();
    for (int32_t w = 0; w < n; ++w) {
      const float d = flatDistance(waypoints[static_cast<std::size_t>(w)]->position(), cp->position());
      if (d < best) {
        best = d;
        nearest = w;
      }
    }
    // The nearest waypoint, or the next one if the checkpoint lies past it along the road.
    const glm::vec3 along = waypoints[static_cast<std::size_t>((nearest + 1) % n)]->position() -
                            waypoints[static_cast<std::size_t>(nearest)]->position();
    const glm::vec3 toCp = cp->position() - waypoints[static_cast<std::size_t>(nearest)]->position();
    // The sign of the flat dot product tells the side: above 0 the checkpoint lies ahead of
    // waypoint 7, say, so 8 is the first one past it. At the last waypoint this gives the waypoint
    // count itself, not 0.
    beyond_.push_back(along.x * toCp.x + along.z * toCp.z > 0.0f ? nearest + 1 : nearest);
  }
  placed_ = true;
}

void RaceProgress::lateUpdate() {
  if (!lapCount || !checkpointCount || !tracker_) return;
  if (!placed_) {
    if (!tracker_->waypointsContainer || tracker_->waypointsContainer->waypoints.empty()) return;
    placeCheckpoints();
  }
  const int32_t total = static_cast<int32_t>(beyond_.size());
  // After the last waypoint a one-lap race has nothing left but the line: every checkpoint is
  // behind the player, and the lap stays the one raced.
  const bool lapDone = !openEnded_ && tracker_->lap >= 1;
  const int32_t lap = lapDone ? 1 : tracker_->lap + 1;
  // A checkpoint tied to waypoint 8 counts once the tracker heads for 9, that is, once 8 has been
  // passed.
  const int32_t passed =
      lapDone ? total
              : static_cast<int32_t>(std::count_if(beyond_.begin(), beyond_.end(),
                                                   [&](int32_t w) { return w < tracker_->currentWaypoint; }));
  // The text is formatted only when a number changes; the shown values start at -1, so the first
  // pass always writes.
  if (lap == shownLap_ && passed == shownPassed_) return;
  shownLap_ = lap;
  shownPassed_ = passed;
  char buf[24];
  auto r = openEnded_ ? fmt::format_to_n(buf, sizeof buf, "{}", lap) : fmt::format_to_n(buf, sizeof buf, "{}/1", lap);
  lapCount->text.assign(buf, r.size);
  r = fmt::format_to_n(buf, sizeof buf, "{}/{}", passed, total);
  checkpointCount->text.assign(buf, r.size);
}

}  // namespace dr

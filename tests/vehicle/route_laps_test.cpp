// Every route of the race worlds is drivable by the AI: four opponents released from their grid
// slots each pass every checkpoint and then the finish, in order, within 100 s of game time,
// never stuck for more than 5 s and never below the terrain.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "physics/physics_world.h"
#include "scenes/world/race_world.h"
#include "vehicle/ai_driver.h"
#include "vehicle/vehicle_tunings.h"
#include "vehicle/waypoint_container.h"
#include "vehicle_scene.h"

namespace dr {
namespace {

// Counts the gates of one route a racer passes, in lap order.
class GateOrder : public Component {
public:
  // Must be set before the first trigger contact, since it is read there without a null check. It
  // points into the test's WorldObjects, which has to outlive the scene.
  const RouteObjects* route = nullptr;
  std::size_t next = 0;  // next checkpoint; == count once all are passed
  bool finished = false;
  float finishS = 0.0f;
  void onTriggerEnter(SceneObject& other) override {
    if (finished) return;
    // A gate touched out of turn is ignored: with next at 2, entering checkpoint 3 changes
    // nothing, and the racer has to come back for 2.
    if (next < route->checkpoints.size() && &other == route->checkpoints[next]) ++next;
    // Tested after the checkpoint and not as its else, so one contact could count for both if the
    // last checkpoint were also the finish.
    if (next == route->checkpoints.size() && &other == route->finish) {
      finished = true;
      finishS = scene().time();
    }
  }
};

// The first waypoint ahead of a grid slot, as the opponents' set-up picks it.
int firstWaypointAhead(const WaypointContainer& wc, const SceneObject& slot) {
  // Waypoint 0 is the answer when none lies ahead.
  int best = 0;
  float bestD = 1e9f;
  for (std::size_t k = 0; k < wc.waypoints.size(); ++k) {
    // Undoing the slot's rotation makes rel.z the distance ahead of it. For a slot at x = 10
    // facing +X, a waypoint at x = 22 gives rel = (0, 0, 12).
    glm::vec3 rel = glm::inverse(slot.rotation()) * (wc.waypoints[k]->position() - slot.position());
    float d = glm::length(rel);
    // Of waypoints 3, 9 and 20 m straight ahead, the one at 9 m wins: the first is too close. On a
    // tie the earlier one stays.
    if (rel.z > 5.0f && d < bestD) {
      bestD = d;
      best = static_cast<int>(k);
    }
  }
  return best;
}

class RouteLaps : public ::testing::TestWithParam<int> {};

TEST_P(RouteLaps, FourOpponentsPassEveryGateInOrder) {
  // Sixteen parameters cover four lists of four routes: 13 is list 3, entry 1.
  const int list = GetParam() / 4, entry = GetParam() % 4;
  // Declared before the scene so that it is destroyed after it; the GateOrder components keep
  // pointers into its routes.
  WorldObjects world;
  test::DrivingScene d([&](Scene& s) {
    world = buildRaceWorld(s);
    (list < 2 ? world.ModernEnvDay : world.GreenEnvDay)->setActive(true);
    // The order must match world.routes and the names in routeName, as the same list number
    // indexes all three.
    SceneObject* groups[4] = {world.ModernTrackForwardMode, world.ModernTrackBackwardMode,
                              world.GreenTrackForwardMode, world.GreenTrackBackwardMode};
    groups[list]->setActive(true);
    const RouteObjects& r = world.routes[list][entry];
    r.variant->setActive(true);
    for (int k = 0; k < 4; ++k) {
      SceneObject& slot = *r.aiMarkers[k];
      auto& v = test::addQuad(s, "OppQuad" + std::to_string(k + 1), slot.position(), 0.0f);
      v.object().setRotation(slot.rotation());
      v.tuning = opponentTuning(k + 1);
      auto& ai = v.object().add<AiDriver>();
      ai.waypointsContainer = r.waypoints;
      ai.currentWaypoint = firstWaypointAhead(*r.waypoints, slot);
      v.object().add<GateOrder>().route = &world.routes[list][entry];
    }
  });
  const RouteObjects& r = world.routes[list][entry];
  // Without checkpoints the finish alone would complete a lap, and the order would go untested.
  ASSERT_FALSE(r.checkpoints.empty()) << r.id;
  auto& physics = PhysicsWorld::of(d.scene());
  // The quads settle for a second before they may drive. Lap times count from the release, not
  // from the start of the scene.
  d.seconds(1.0f);
  for (int k = 0; k < 4; ++k) d.quad("OppQuad" + std::to_string(k + 1)).canControl = true;

  const float limitS = 100.0f;
  const float releasedAt = d.scene().time();
  for (int step = 0; step < static_cast<int>(limitS / kFixedStepS); ++step) {
    d.steps(1);
    bool all = true;
    for (int k = 0; k < 4; ++k) {
      SceneObject& o = d.obj("OppQuad" + std::to_string(k + 1));
      auto& ai = *o.get<AiDriver>();
      // The extra step leaves room for a timer that passes 5 s within a step.
      ASSERT_LE(ai.stuckSeconds(), 5.0f + kFixedStepS) << r.id << " racer " << k + 1;
      // Ground height is looked up only on every 25th step, while the stuck timer is checked on
      // each one.
      if (step % 25 == 0) {
        const glm::vec3 p = o.position();
        const float g = physics.groundHeight(p.x, p.z);
        ASSERT_NE(g, PhysicsWorld::kNoGround) << r.id << " racer " << k + 1 << " off the world";
        ASSERT_GT(p.y, g - 0.5f) << r.id << " racer " << k + 1 << " below the terrain at step " << step;
      }
      // Racers already home stay under the checks above until the last one finishes, which ends
      // the loop early.
      all = all && o.get<GateOrder>()->finished;
    }
    if (all) break;
  }
  for (int k = 0; k < 4; ++k) {
    SceneObject& o = d.obj("OppQuad" + std::to_string(k + 1));
    auto& gates = *o.get<GateOrder>();
    // A failure here does not stop the test, so every racer reports how far it got.
    EXPECT_TRUE(gates.finished) << r.id << " racer " << k + 1 << " passed " << gates.next << " of "
                                << r.checkpoints.size() << " checkpoints, recoveries "
                                << o.get<AiDriver>()->recoveries();
    if (gates.finished) {
      EXPECT_LT(gates.finishS - releasedAt, limitS) << r.id;
      RecordProperty("racer" + std::to_string(k + 1) + "_lap_s", std::to_string(gates.finishS - releasedAt));
    }
    // Recorded for unfinished racers too. The racer number in the key matters, because a repeated
    // key would overwrite the earlier value in the report.
    RecordProperty("racer" + std::to_string(k + 1) + "_recoveries", o.get<AiDriver>()->recoveries());
  }
}

// GoogleTest needs unique names made of letters, digits and underscores; 13 becomes
// GreenTrackBackward1.
std::string routeName(const ::testing::TestParamInfo<int>& info) {
  static const char* lists[] = {"ModernTrackForward", "ModernTrackBackward", "GreenTrackForward", "GreenTrackBackward"};
  return std::string(lists[info.param / 4]) + std::to_string(info.param % 4);
}

INSTANTIATE_TEST_SUITE_P(AllSixteen, RouteLaps, ::testing::Range(0, 16), routeName);

}  // namespace
}  // namespace dr

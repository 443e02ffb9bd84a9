/*
 * Moves a racer by hand past waypoints and checks how its tracker counts them, wraps laps, places
 * its navigator and reports a missing route. TrackerScene builds the "Race" scene from its own
 * fields, so a test fills in the points and container flags before load(). load() runs the
 * start-up frame and drops the errors logged until then. After that each stepAt() teleports the
 * racer and runs one physics step, in which at most one waypoint is passed. Nothing is counted or
 * reported until the test sets canControl.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "opponents/kadrel_ai.h"
#include "physics/nav_agent.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/waypoint_container.h"

namespace dr {
namespace {

constexpr float kStepS = 0.02f;  // one physics step per frame

// A racer and a route of waypoints at the given positions. The racer is placed by hand
// before each step; the tracker never moves it.
struct TrackerScene {
  Engine engine;
  std::vector<glm::vec3> points;
  bool withContainer = true;
  bool containerHidden = false;
  // These pointers are filled in when the scene is built and belong to it, so they are null before
  // load().
  SceneObject* racer = nullptr;
  VehicleController* vc = nullptr;
  Kadrel_AI* tracker = nullptr;
  WaypointContainer* container = nullptr;
  std::vector<std::string> errors;

  // The log sink and the scene builder both capture this, so the object must stay where it was
  // made. The sink is shared by the whole program, so only one TrackerScene can collect errors at
  // a time.
  TrackerScene() {
    Log::setSink([this](LogLevel l, std::string_view line) {
      if (l == LogLevel::Error) errors.emplace_back(line);
    });
    engine.registerScene("Race", [this](Scene& s) {
      if (withContainer) {
        SceneObject& route = s.create("Waypoints");
        container = &route.add<WaypointContainer>();
        for (std::size_t k = 0; k < points.size(); ++k) {
          SceneObject& wp = s.create("Waypoint" + std::to_string(k), &route);
          wp.localPosition = points[k];
          // The order of this list is the order in which the waypoints fall due.
          container->waypoints.push_back(&wp);
        }
        // The container and its waypoints still exist here, but on an inactive object, which the
        // tracker does not find.
        if (containerHidden) route.setActive(false);
      }
      racer = &s.create("OppQuad1");
      racer->tag = "AI1";
      vc = &racer->add<VehicleController>();
      tracker = &racer->add<Kadrel_AI>();
    });
  }
  // Takes the sink away before errors is destroyed; a later log line would otherwise write into a
  // dead vector.
  ~TrackerScene() { Log::setSink({}); }

  void load() {
    engine.loadSceneNow("Race");
    engine.runFrame(kStepS);  // first frame: the tracker starts
    errors.clear();
  }
  // One physics step with the racer at `pos`, facing +z.
  void stepAt(glm::vec3 pos, glm::quat rot = glm::quat(1, 0, 0, 0)) {
    vc->teleport(pos, rot);
    engine.runFrame(kStepS);
  }
};

// Three points at spacing 100 lie at z = 0, 100 and 200. With n = 0 the route is empty, which the
// error test uses.
std::vector<glm::vec3> lineOfWaypoints(int n, float spacing) {
  std::vector<glm::vec3> out;
  for (int k = 0; k < n; ++k) out.push_back({0.0f, 0.0f, spacing * static_cast<float>(k)});
  return out;
}

TEST(Kadrel_AI, StartFindsItsPartsAndMakesTheNavigator) {
  TrackerScene t;
  t.points = lineOfWaypoints(3, 100.0f);
  t.load();
  EXPECT_EQ(t.tracker->carController, t.vc);
  EXPECT_EQ(t.tracker->waypointsContainer, t.container);
  ASSERT_NE(t.tracker->navigator, nullptr);
  SceneObject& nav = t.tracker->navigator->object();
  EXPECT_EQ(nav.name(), "Navigator");
  EXPECT_EQ(nav.parent(), t.racer);
  EXPECT_EQ(nav.localPosition, glm::vec3(0.0f));
  const NavAgent& a = *t.tracker->navigator;
  EXPECT_FLOAT_EQ(a.radius, 1.0f);
  EXPECT_FLOAT_EQ(a.speed, 1.0f);
  EXPECT_FLOAT_EQ(a.angularSpeed, 100000.0f);
  EXPECT_FLOAT_EQ(a.acceleration, 100000.0f);
  EXPECT_FLOAT_EQ(a.height, 1.0f);
  EXPECT_EQ(a.avoidancePriority, 99);
  EXPECT_EQ(t.tracker->nextWaypointPassRadius, 40);
}

TEST(Kadrel_AI, NothingCountsBeforeTheRelease) {
  TrackerScene t;
  t.points = lineOfWaypoints(3, 10.0f);
  t.load();
  // The racer starts right on waypoint 0, so a released tracker would count it in the first step.
  for (int k = 0; k < 10; ++k) t.stepAt({0.0f, 0.0f, 5.0f * static_cast<float>(k)});
  EXPECT_EQ(t.tracker->totalWaypointPassed, 0);
  EXPECT_EQ(t.tracker->currentWaypoint, 0);
  EXPECT_EQ(t.tracker->navigator->object().localPosition, glm::vec3(0.0f)) << "the navigator waits too";
}

TEST(Kadrel_AI, PassRadiusIsStrictAndHeightIgnored) {
  struct Case {
    glm::vec3 waypoint;
    glm::vec3 racer;
    bool passed;
  };
  // Distance is measured on the ground plane and must be below 40. The case {0, -25, 39} shows
  // that height is left out: 39 along the ground passes, though the straight line is about 46.3.
  // In {30, 0, 30} each axis is below 40 but the distance is not.
  const Case cases[] = {
      {{0, 0, 40}, {0, 0, 0}, false},       // exactly the radius
      {{0, 0, 40}, {0, 0, 0.5f}, true},     // just inside
      {{40, 0, 0}, {0, 0, 0}, false},
      {{0, 30, 10}, {0, 0, 0}, true},       // 30 above the road: driven underneath
      {{0, -25, 39}, {0, 0, 0}, true},
      {{30, 0, 30}, {0, 0, 0}, false},      // 42.4 away
  };
  for (const auto& c : cases) {
    TrackerScene t;
    // The second waypoint is far out of reach, so only the first can be counted.
    t.points = {c.waypoint, {0, 0, 5000}};
    t.load();
    t.vc->canControl = true;
    t.stepAt(c.racer);
    EXPECT_EQ(t.tracker->totalWaypointPassed, c.passed ? 1 : 0)
        << c.waypoint.x << "," << c.waypoint.y << "," << c.waypoint.z;
  }
}

TEST(Kadrel_AI, TwentyFivePassesOfTenWrapTwice) {
  TrackerScene t;
  t.points = lineOfWaypoints(10, 200.0f);
  t.load();
  t.vc->canControl = true;
  // Each stop is about 1.4 from the due waypoint and some 200 from its neighbours. 25 passes over
  // 10 waypoints make two full laps and leave waypoint 5 due.
  for (int k = 0; k < 25; ++k) t.stepAt(t.points[static_cast<std::size_t>(k % 10)] + glm::vec3(1, 0, -1));
  EXPECT_EQ(t.tracker->currentWaypoint, 5);
  EXPECT_EQ(t.tracker->lap, 2);
  EXPECT_EQ(t.tracker->totalWaypointPassed, 25);
}

TEST(Kadrel_AI, OneWaypointPerStepAndOnlyInOrder) {
  TrackerScene t;
  t.points = {{0, 0, 10}, {0, 0, 20}, {0, 0, 400}, {0, 0, 800}};
  t.load();
  t.vc->canControl = true;
  t.stepAt({0, 0, 0});  // within reach of the first two
  EXPECT_EQ(t.tracker->totalWaypointPassed, 1);
  // The racer has not moved, but waypoint 1 is due now and 20 is within the radius, so this step
  // counts it.
  t.stepAt({0, 0, 0});
  EXPECT_EQ(t.tracker->totalWaypointPassed, 2);
  // Next to waypoint 3 while waypoint 2 is due: ignored.
  for (int k = 0; k < 5; ++k) t.stepAt({0, 0, 800});
  EXPECT_EQ(t.tracker->totalWaypointPassed, 2);
  EXPECT_EQ(t.tracker->currentWaypoint, 2);
  // Ten short of waypoint 2 at z = 400, so the due one is passed at last and 3 follows.
  t.stepAt({0, 0, 390});
  EXPECT_EQ(t.tracker->currentWaypoint, 3);
}

TEST(Kadrel_AI, TheTargetIsInTheRacersOwnFrame) {
  // Turned about its vertical axis, the racer still measures the horizontal distance.
  TrackerScene t;
  // 35 to the side is inside the radius of 40, and turning the racer does not change that length.
  t.points = {{35, 0, 0}, {0, 0, 5000}};
  t.load();
  t.vc->canControl = true;
  t.stepAt({0, 0, 0}, glm::angleAxis(glm::radians(73.0f), glm::vec3(0, 1, 0)));
  EXPECT_EQ(t.tracker->totalWaypointPassed, 1);
}

TEST(Kadrel_AI, NavigatorRidesOnTheFrontAxleLine) {
  TrackerScene t;
  t.points = lineOfWaypoints(2, 500.0f);
  t.load();
  t.vc->canControl = true;
  // A quarter turn points the racer along +x, so the navigator belongs at x = 10 + axle, z = 10.
  // An offset along the world's z axis would fail here.
  const glm::quat yaw = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  t.stepAt({10, 0, 10}, yaw);
  const float axle = t.vc->frontLeftWheelLocalPosition().z;
  // With an axle offset near zero, a navigator sitting at the racer's centre would pass as well.
  ASSERT_GT(axle, 0.1f);
  const glm::vec3 expected = t.racer->position() + t.racer->forward() * axle;
  const glm::vec3 nav = t.tracker->navigator->object().position();
  EXPECT_NEAR(nav.x, expected.x, 1e-3f);
  EXPECT_NEAR(nav.z, expected.z, 1e-3f);
  // A destination is demanded only of an agent that stands on a nav mesh.
  EXPECT_TRUE(t.tracker->navigator->hasDestination() || !t.tracker->navigator->isOnNavMesh());
}

TEST(Kadrel_AI, TheTwoErrorMessages) {
  struct Case {
    bool container;
    bool hidden;
    int points;
    const char* message;
  };
  const Case cases[] = {{false, false, 0, "Waypoints Container Couldn't Found!"},
                        {true, true, 3, "Waypoints Container Couldn't Found!"},  // hidden: not found
                        {true, false, 0, "Waypoints Container Doesn't Have Any Waypoints!"}};
  for (const auto& c : cases) {
    TrackerScene t;
    t.withContainer = c.container;
    t.containerHidden = c.hidden;
    t.points = lineOfWaypoints(c.points, 10.0f);
    t.load();
    t.stepAt({0, 0, 0});
    EXPECT_TRUE(t.errors.empty()) << "silent until released";
    t.vc->canControl = true;
    for (int k = 0; k < 3; ++k) t.stepAt({0, 0, 0});
    // The tracker does not remember that it has complained: three released steps give three equal
    // lines.
    ASSERT_EQ(t.errors.size(), 3u) << "once per physics step";
    for (auto& e : t.errors) EXPECT_EQ(e, c.message);
    EXPECT_EQ(t.tracker->totalWaypointPassed, 0);
  }
}

}  // namespace
}  // namespace dr

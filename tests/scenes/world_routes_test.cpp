// The sixteen routes as a race uses them: pieces present, on the road, in driving order.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/object.h"
#include "physics/colliders.h"
#include "scenes/world/built_world.h"
#include "state/level_table.h"
#include "vehicle/waypoint_container.h"
#include "world_fixture.h"

namespace dr {
namespace {

// Runs the same checks on each of the sixteen routes: names, gates, coins, starting grid,
// waypoints and heights. One scene is built for the whole suite and shared, so the tests only read
// from it. A test's parameter picks its route out of that scene, while the route's id leads to the
// built world's loop and heightfield, against which the placed objects are measured. No
// environment or variant is switched on, as positions can be read from hidden objects.
glm::vec2 xz(const glm::vec3& v) { return {v.x, v.z}; }

struct RouteCase {
  RouteList list;
  int entry;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter in failure
// messages, so it must stay in the namespace of RouteCase.
void PrintTo(const RouteCase& c, std::ostream* os) { *os << routeListName(c.list) << " " << c.entry; }

// Needs only list values and entry numbers, because parameters are generated before any test runs
// and the shared scene does not exist yet.
std::vector<RouteCase> allRoutes() {
  std::vector<RouteCase> out;
  for (RouteList l : {RouteList::ModernTrackForward, RouteList::ModernTrackBackward, RouteList::GreenTrackForward,
                      RouteList::GreenTrackBackward})
    for (int e = 0; e < 4; ++e) out.push_back({l, e});
  return out;
}

// The centre line of the loop a route drives, to measure how far a point lies from the road.
const PlacedLoop& loopOf(const RouteObjects& r) {
  // The id carries both choices: "ModernTrackForward/2" selects the modern world here and its
  // forward layouts below. The layout with that same id then gives the loop's index.
  const bool modern = r.id.rfind("Modern", 0) == 0;
  const BuiltWorld& w = builtWorld(modern ? "modern" : "green");
  const auto& layouts = r.id.find("Forward") != std::string::npos ? w.forward : w.backward;
  for (const auto& l : layouts)
    if (l.id == r.id) return w.loops[size_t(l.loop)];
  // The fatal assertions cannot be used in a function that returns a value, so the test is marked
  // failed and the first loop is returned to give the caller a valid reference.
  ADD_FAILURE() << "no layout for " << r.id;
  return w.loops[0];
}

// Takes the smallest distance from the point to any segment of the closed line, including the one
// from the last sample back to the first.
float distanceToCentreLine(const PlacedLoop& loop, glm::vec2 p) {
  float best = 1e30f;
  const auto& pts = loop.path.xz;
  for (size_t i = 0; i < pts.size(); ++i) {
    const glm::vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    // The projection onto the segment, as a fraction of its length. For a = (0,0), b = (2,0), p =
    // (1,3) it is 2/4 = 0.5 and the distance is 3. Clamping keeps the nearest point within the
    // segment. Neighbouring samples must differ, as the squared length is the divisor.
    const float t = glm::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
    best = std::min(best, glm::distance(p, a + (b - a) * t));
  }
  return best;
}

// The scene is created once before the suite's first test and deleted after its last, which avoids
// a rebuild per test. A test that changed it would affect those after it.
class EveryRoute : public ::testing::TestWithParam<RouteCase> {
protected:
  static void SetUpTestSuite() { world_ = new test::WorldScene(); }
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
  }
  const RouteObjects& route() const { return world_->world.routes[int(GetParam().list)][GetParam().entry]; }
  static test::WorldScene* world_;
};
test::WorldScene* EveryRoute::world_ = nullptr;

TEST_P(EveryRoute, IsNamedAfterItsListAndEntry) {
  const auto& r = route();
  EXPECT_EQ(r.id, std::string(routeListName(GetParam().list)) + "/" + std::to_string(GetParam().entry));
  EXPECT_EQ(r.variant->name(), std::string(routeListName(GetParam().list)) + std::to_string(GetParam().entry));
  EXPECT_EQ(r.variant->parent()->name(), std::string(routeListName(GetParam().list)) + "Mode");
}

TEST_P(EveryRoute, HasCheckpointTriggersAcrossTheRoadAndAFinish) {
  const auto& r = route();
  const float widthM = loopOf(r).source->widthM;
  ASSERT_GE(r.checkpoints.size(), 3u);
  // A copy, so that adding the finish does not alter the shared route's own checkpoint list.
  std::vector<SceneObject*> gates = r.checkpoints;
  gates.push_back(r.finish);
  for (SceneObject* g : gates) {
    auto* box = g->get<BoxCollider>();
    ASSERT_NE(box, nullptr) << g->path();
    EXPECT_TRUE(box->isTrigger);
    EXPECT_GE(box->size.x, widthM) << "gate narrower than the road: " << g->path();
    EXPECT_GE(box->size.y, 5.0f);
    ASSERT_NE(g->get<Renderer>(), nullptr);
  }
  EXPECT_EQ(r.finish->tag, "Finish");
  EXPECT_EQ(r.finish->get<Renderer>()->mesh, "finish_gate");
  EXPECT_EQ(r.checkpoints[0]->get<Renderer>()->mesh, "checkpoint_gate");
}

TEST_P(EveryRoute, HasAtLeastTwentyCoinsOnTheRoad) {
  const auto& r = route();
  const PlacedLoop& loop = loopOf(r);
  ASSERT_GE(r.coins.size(), 20u);
  for (SceneObject* c : r.coins) {
    EXPECT_EQ(c->tag, "coin");
    auto* sphere = c->get<SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(sphere->isTrigger);
    EXPECT_NEAR(sphere->radius, 1.2f, 0.3f);
    // Keeps a coin's centre at least a metre inside the road's edge: on a road with a half width
    // of 6 m it must lie within 5 m of the centre line.
    EXPECT_LT(distanceToCentreLine(loop, xz(c->position())), loop.halfWidthM() - 1.0f) << c->path();
  }
}

TEST_P(EveryRoute, GridStandsPastTheFinishFacingTheFirstWaypoint) {
  const auto& r = route();
  const glm::vec3 finish = r.finish->position();
  const glm::vec3 fwd = r.finish->forward();
  const glm::vec3 wp0 = r.waypoints->waypoints.at(0)->position();
  std::vector<SceneObject*> slots{r.startPosition, r.aiMarkers[0], r.aiMarkers[1], r.aiMarkers[2], r.aiMarkers[3]};
  for (SceneObject* s : slots) {
    // Signed distance along the driving direction: a slot 10 m past the line and 3 m to the side
    // gives 10, and one behind the line gives a negative number.
    const float ahead = glm::dot(s->position() - finish, fwd);
    EXPECT_GT(ahead, 4.0f) << s->path() << " would start inside or behind the finish line";
    EXPECT_LT(ahead, 35.0f) << s->path();
    EXPECT_GT(glm::dot(wp0 - s->position(), fwd), 0.0f) << "waypoint 0 must lie ahead of " << s->path();
    // The dot product of two unit vectors is the cosine of their angle, so 0.95 allows about 18
    // degrees of turn.
    EXPECT_GT(glm::dot(s->forward(), fwd), 0.95f) << s->path() << " does not face the driving direction";
  }
  // Marker names count from one while the array counts from zero.
  EXPECT_EQ(r.aiMarkers[3]->name(), "AIMarker4");
}

TEST_P(EveryRoute, WaypointsAreEvenlySpacedInDrivingOrderAndMakeALapOfTheRightLength) {
  const auto& wps = route().waypoints->waypoints;
  ASSERT_GE(wps.size(), 40u);
  float lapM = 0.0f;
  for (size_t i = 0; i < wps.size(); ++i) {
    // Measured in plan, so hills add nothing. The modulo adds the leg from the last waypoint to
    // the first, which makes the sum a full lap.
    const float d = glm::distance(xz(wps[i]->position()), xz(wps[(i + 1) % wps.size()]->position()));
    EXPECT_GT(d, 15.0f) << "waypoints " << i << " and " << i + 1;
    EXPECT_LT(d, 32.0f) << "waypoints " << i << " and " << i + 1;
    lapM += d;
  }
  EXPECT_GE(lapM, 1400.0f);
  EXPECT_LE(lapM, 2000.0f);
  // Driving order: the finish lies between the last waypoint and the first.
  const auto& r = route();
  const glm::vec3 fwd = r.finish->forward();
  EXPECT_LT(glm::dot(wps.back()->position() - r.finish->position(), fwd), 30.0f);
  EXPECT_GT(glm::dot(wps.front()->position() - r.finish->position(), fwd), 0.0f);
}

TEST_P(EveryRoute, PiecesSitOnTheGround) {
  const auto& r = route();
  const bool modern = r.id.rfind("Modern", 0) == 0;
  const auto& hf = *builtWorld(modern ? "modern" : "green").heightfield;
  for (SceneObject* w : r.waypoints->waypoints)
    EXPECT_NEAR(w->position().y, hf.heightAt(w->position().x, w->position().z), 0.05f);
  // Coins hover about a metre above the ground, unlike waypoints, which lie on it.
  for (SceneObject* c : r.coins) EXPECT_NEAR(c->position().y - hf.heightAt(c->position().x, c->position().z), 1.0f, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Routes, EveryRoute, ::testing::ValuesIn(allRoutes()),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these names
                           // and requires them to be unique, so the slash used in route ids is
                           // left out.
                           return std::string(routeListName(info.param.list)) + std::to_string(info.param.entry);
                         });

}  // namespace
}  // namespace dr

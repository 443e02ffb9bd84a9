// Navigation on the shown route's road: on the road an agent is on the mesh, off it not, and a
// destination ahead gives a way along the road.
#include <gtest/gtest.h>

#include "engine/object.h"
#include "physics/nav_agent.h"
#include "physics/nav_mesh.h"
#include "vehicle/waypoint_container.h"
#include "world_fixture.h"

namespace dr {
namespace {

// Places a navigation agent in a race scene where one route is shown, then checks when it counts
// as on the mesh, what way it plans, and how often meshes are built. The base builds the scene and
// its worlds first; the constructor then shows the day environment, the mode group and the variant
// before adding the agent. Tests move the agent through its object's position and take their
// places from the route's waypoints.
struct ShownRoute : test::WorldScene {
  const RouteObjects& route;
  NavAgent* agent;
  explicit ShownRoute(RouteList list, int entry) : route(world.routes[int(list)][entry]) {
    (list == RouteList::GreenTrackForward || list == RouteList::GreenTrackBackward ? world.GreenEnvDay
                                                                                   : world.ModernEnvDay)
        ->setActive(true);
    // Indexed by the list's numeric value, so the order here must match the order of the RouteList
    // values.
    SceneObject* group[] = {world.ModernTrackForwardMode, world.ModernTrackBackwardMode, world.GreenTrackForwardMode,
                            world.GreenTrackBackwardMode};
    group[int(list)]->setActive(true);
    route.variant->setActive(true);
    agent = &scene->create("Navigator").add<NavAgent>();
  }
  // Indices wrap round the lap, so a test may ask for a waypoint past the last one.
  glm::vec3 waypoint(size_t i) const { return route.waypoints->waypoints.at(i % route.waypoints->waypoints.size())->position(); }
};

TEST(WorldNav, AnAgentOnTheRoadIsOnTheMeshAndOneFarOffItIsNot) {
  ShownRoute s(RouteList::GreenTrackForward, 1);
  for (size_t i = 0; i < s.route.waypoints->waypoints.size(); i += 9) {
    s.agent->object().setPosition(s.waypoint(i) + glm::vec3(0, 0.5f, 0));
    EXPECT_TRUE(s.agent->isOnNavMesh()) << "waypoint " << i;
  }
  // Crossing the up axis with the driving direction gives a level sideways vector even on a slope:
  // for travel along +z it is +x.
  const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0, 1, 0), s.waypoint(4) - s.waypoint(3)));
  s.agent->object().setPosition(s.waypoint(3) + side * 30.0f);
  EXPECT_FALSE(s.agent->isOnNavMesh());
  // Same spot in plan as a waypoint but 25 m up, so the mesh test must take height into account.
  s.agent->object().setPosition(s.waypoint(3) + glm::vec3(0, 25.0f, 0));
  EXPECT_FALSE(s.agent->isOnNavMesh()) << "high above the road is not on it";
}

TEST(WorldNav, ADestinationAheadGivesAWayAlongTheRoad) {
  ShownRoute s(RouteList::ModernTrackBackward, 2);
  s.agent->object().setPosition(s.waypoint(10));
  s.agent->setDestination(s.waypoint(13));
  EXPECT_TRUE(s.agent->hasDestination());
  // Fatal if too short, since front and back of an empty path must not be read.
  ASSERT_GE(s.agent->path().size(), 2u);
  EXPECT_LT(glm::distance(s.agent->path().front(), s.waypoint(10)), 2.0f);
  EXPECT_LT(glm::distance(s.agent->path().back(), s.waypoint(13)), 2.0f);
  // Off the mesh the destination is kept but no way is planned.
  s.agent->object().setPosition(s.waypoint(10) + glm::vec3(0, 40.0f, 0));
  // The agent still holds the earlier path here, so the new request must also drop the old way.
  s.agent->setDestination(s.waypoint(14));
  EXPECT_EQ(s.agent->destination(), s.waypoint(14));
  EXPECT_TRUE(s.agent->path().empty());
}

TEST(WorldNav, RoutesOnOneRoadShareOneMeshAcrossRaceLoads) {
  int builds = 0;
  {
    ShownRoute s(RouteList::ModernTrackForward, 1);  // docks, forward
    s.agent->object().setPosition(s.waypoint(0));
    ASSERT_TRUE(s.agent->isOnNavMesh());
    // Read after the mesh query, so a build caused by that query is already counted. The number is
    // only compared with itself later, because other tests in the process may have built meshes
    // too.
    builds = navMeshBuildCount();
  }
  {
    // The first scene is gone by now, so an unchanged count shows that the mesh outlives the scene
    // that first used it.
    ShownRoute s(RouteList::ModernTrackBackward, 3);  // docks, the other way round
    s.agent->object().setPosition(s.waypoint(5));
    EXPECT_TRUE(s.agent->isOnNavMesh());
    EXPECT_EQ(navMeshBuildCount(), builds);
  }
}

TEST(WorldNav, NoShownRouteMeansNoMesh) {
  // Nothing is activated here, unlike in ShownRoute, so the agent has no road to stand on but must
  // still remember its destination.
  test::WorldScene s;
  auto& agent = s.scene->create("Navigator").add<NavAgent>();
  EXPECT_FALSE(agent.isOnNavMesh());
  agent.setDestination({1, 2, 3});
  EXPECT_TRUE(agent.hasDestination());
  EXPECT_TRUE(agent.path().empty());
}

}  // namespace
}  // namespace dr

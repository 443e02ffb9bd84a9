// The worlds as scene objects: hidden until the race set-up shows them, woken when shown,
// standing on the physics ground, and made from data once per process.
#include <gtest/gtest.h>

#include "engine/object.h"
#include "physics/physics_world.h"
#include "physics/terrain_collider.h"
#include "scenes/world/built_world.h"
#include "vehicle/waypoint_container.h"
#include "world_fixture.h"

namespace dr {
namespace {

// The three environments and four route groups. The pointers are passed on unchecked, so a caller
// asserts each one non-null before it follows it.
std::vector<SceneObject*> roots(const WorldObjects& w) {
  return {w.ModernEnvDay,           w.ModernEnvNight,        w.GreenEnvDay,          w.ModernTrackForwardMode,
          w.ModernTrackBackwardMode, w.GreenTrackForwardMode, w.GreenTrackBackwardMode};
}

TEST(WorldScene, EverythingStartsHiddenAndAsleep) {
  test::WorldScene s;
  for (SceneObject* r : roots(s.world)) {
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->activeSelf()) << r->name();
    test::forEachComponent(*r, [&](Component& c) { EXPECT_FALSE(c.awoken()) << c.object().path(); });
  }
  // Each variant carries its own flag besides its group's, so showing a group later does not by
  // itself show a route.
  for (auto& list : s.world.routes)
    for (auto& r : list) EXPECT_FALSE(r.variant->activeSelf()) << r.id;
  // Finish lines and waypoint containers exist under the hidden groups, yet scene lookups must
  // pass over them.
  EXPECT_EQ(s.scene->findWithTag("Finish"), nullptr);
  EXPECT_EQ(s.scene->findObjectOfType<WaypointContainer>(), nullptr);
}

TEST(WorldScene, ShowingAGroupAndOneVariantWakesThatVariantOnly) {
  test::WorldScene s;
  auto& routes = s.world.routes[int(RouteList::GreenTrackBackward)];
  s.world.GreenTrackBackwardMode->setActive(true);
  // Both switches are needed, because the group and the variant each start hidden by a flag of
  // their own.
  routes[2].variant->setActive(true);
  test::forEachComponent(*routes[2].variant, [&](Component& c) { EXPECT_TRUE(c.awoken()) << c.object().path(); });
  test::forEachComponent(*routes[1].variant, [&](Component& c) { EXPECT_FALSE(c.awoken()) << c.object().path(); });
  // With one variant shown, the lookups have a single right answer, so a finish line or container
  // from another route would show up here.
  EXPECT_EQ(s.scene->findWithTag("Finish"), routes[2].finish);
  EXPECT_EQ(s.scene->findObjectOfType<WaypointContainer>(), routes[2].waypoints);
}

TEST(WorldScene, ShownEnvironmentPutsItsGroundIntoThePhysicsWorld) {
  test::WorldScene s;
  s.world.ModernEnvNight->setActive(true);
  auto* terrain = s.world.ModernEnvNight->findChild("Terrain")->get<TerrainCollider>();
  ASSERT_NE(terrain, nullptr);
  EXPECT_TRUE(terrain->added());
  EXPECT_FALSE(s.world.ModernEnvDay->findChild("Terrain")->get<TerrainCollider>()->awoken());
  // The physics ground under the route is where the route's waypoints stand.
  const auto& route = s.world.routes[int(RouteList::ModernTrackBackward)][1];
  // The route stays hidden throughout, as its waypoint positions can be read without waking it.
  // Every seventh waypoint is compared: 0, 7, 14 and so on.
  auto& physics = PhysicsWorld::of(*s.scene);
  for (size_t i = 0; i < route.waypoints->waypoints.size(); i += 7) {
    const glm::vec3 p = route.waypoints->waypoints[i]->position();
    EXPECT_NEAR(physics.groundHeight(p.x, p.z), p.y, 0.1f) << "waypoint " << i;
  }
}

TEST(WorldScene, NightModernWorldHasLitStreetLightsAndTheDayOneNone) {
  test::WorldScene s;
  // Counts point lights only, so a light of another kind does not upset the zero expected by day.
  // The walk reaches hidden objects too, which is why no environment is shown first.
  auto lights = [](SceneObject& env) {
    int n = 0;
    test::forEachComponent(env, [&](Component& c) {
      if (auto* l = dynamic_cast<Light*>(&c); l && l->kind == LightKind::Point) ++n;
    });
    return n;
  };
  EXPECT_GT(lights(*s.world.ModernEnvNight), 40);
  EXPECT_EQ(lights(*s.world.ModernEnvDay), 0);
  EXPECT_EQ(lights(*s.world.GreenEnvDay), 0);
}

TEST(WorldScene, RoadsAreFlatIntoTheGroundUnderThem) {
  for (const char* name : {"modern", "green"}) {
    const BuiltWorld& w = builtWorld(name);
    for (const auto& loop : w.loops) {
      for (size_t i = 0; i < loop.path.size(); i += 3) {
        // The index counts path samples, so multiplying by the step gives metres along the loop:
        // sample 6 on a 2 m step is at 12 m.
        const float s = float(i) * loop.path.stepM;
        const glm::vec2 c = loop.path.pointAt(s);
        const glm::vec2 r = rightOf(loop.path.tangentAt(s));
        // Tests both edges and the centre line. With a half width of 4 m the points lie 4 m to one
        // side, on the line and 4 m to the other. These are plan coordinates, so p.y holds the
        // world's z.
        for (float across : {-1.0f, 0.0f, 1.0f}) {
          const glm::vec2 p = c + r * (across * loop.halfWidthM());
          ASSERT_NEAR(w.heightfield->heightAt(p.x, p.y), loop.heightAt(s), 0.15f)
              << name << "/" << loop.source->id << " at " << s << " m, across " << across;
        }
      }
    }
    // Every road mesh vertex lies just above the ground it covers.
    for (size_t m = 0; m < w.roadMeshes.size(); ++m) {
      const auto road = w.roadMeshes[m]->make();
      for (size_t i = 0; i < road->vertices.size(); i += 5) {
        const glm::vec3 p = road->vertices[i].position;
        const float above = p.y - w.heightfield->heightAt(p.x, p.z);
        // At or below the ground, the terrain would hide the road or flicker through it; the upper
        // limit keeps the road from visibly floating.
        ASSERT_GT(above, 0.0f) << w.roadMaterials[m];
        ASSERT_LT(above, 0.1f) << w.roadMaterials[m];
      }
    }
  }
}

TEST(WorldScene, PropsKeepOffEveryRoad) {
  for (const char* name : {"modern", "green"}) {
    const BuiltWorld& w = builtWorld(name);
    const RoadIndex roads(w.loops, 16.0f);
    int lights = 0;
    for (const auto& p : w.props) {
      const RoadIndex::Hit hit = roads.nearest({p.positionWS.x, p.positionWS.z}, 50.0f);
      // A negative loop means no road within 50 m, so the prop is clear and is not counted among
      // the lights either.
      if (hit.loop < 0) continue;
      // Street lights and fences line the edge; everything else stands clear by its own size.
      const float clearM = p.mesh == "street_light" || p.mesh == "fence" ? 1.5f : 0.5f * std::max(p.scale.x, p.scale.z);
      // The distance runs from the road's edge, not its centre. A prop scaled 4 by 6 must stand
      // more than 3 m off, half its larger side.
      EXPECT_GT(hit.edgeDistanceM, clearM) << name << " " << p.mesh << " at " << p.positionWS.x << ", " << p.positionWS.z;
      lights += p.mesh == "street_light";
    }
    // Keeps the modern world from passing merely because its street lights were missing.
    if (std::string(name) == "modern") {
      EXPECT_GT(lights, 40);
    }
  }
}

TEST(WorldScene, EachSurfaceHasItsOwnMeshAndTheTerrainIsChunked) {
  const BuiltWorld& green = builtWorld("green");
  EXPECT_EQ(green.roadMaterials, (std::vector<std::string>{"road_dirt", "road_mud", "terrain_grass", "verge"}));
  // Meshes and materials are paired by index, so the sizes must agree before the loop below reads
  // both.
  ASSERT_EQ(green.roadMeshes.size(), green.roadMaterials.size());
  // Each surface's mesh holds its own stretches: none is empty, and each road mesh is one ribbon
  // four vertices across, so together they add up to the loops' segments.
  size_t roadVertices = 0, segments = 0;
  for (size_t m = 0; m < green.roadMeshes.size(); ++m) {
    const auto mesh = green.roadMeshes[m]->make();
    EXPECT_FALSE(mesh->indices.empty()) << green.roadMaterials[m];
    if (green.roadMaterials[m] != "verge") roadVertices += mesh->vertices.size();
  }
  for (const auto& loop : green.loops) segments += loop.path.size();
  // Each segment has two rows of four vertices of its own, shared with no neighbour: 100 segments
  // give 800 vertices.
  EXPECT_EQ(roadVertices, segments * 2 * 4);
  const auto terrain = green.terrainMesh->make();
  EXPECT_GT(terrain->chunks.size(), 50u);
  size_t indices = 0;
  for (const auto& c : terrain->chunks) indices += c.indexCount;
  // A chunk left out or counted twice would change this sum.
  EXPECT_EQ(indices, terrain->indices.size());
}

TEST(WorldScene, ASecondRaceLoadReusesTheWorldsMadeByTheFirst) {
  test::WorldScene first;
  // Read after the first scene, since earlier tests in the same process may already have made
  // worlds. Only growth from here on matters.
  const int made = builtWorldCount();
  test::WorldScene second;
  EXPECT_EQ(builtWorldCount(), made);
  auto terrainMesh = [](const WorldObjects& w) { return w.GreenEnvDay->findChild("Terrain")->get<MeshFilter>()->source; };
  EXPECT_EQ(terrainMesh(first.world), terrainMesh(second.world));
  // The mesh source is shared but the scene objects are not, so each race has its own environment
  // to show or hide.
  EXPECT_NE(first.world.GreenEnvDay, second.world.GreenEnvDay);
}

}  // namespace
}  // namespace dr

// What is baked into the game is what its world files give now: each world's terrain heights,
// bit for bit, and a navigation mesh for each of its roads.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "physics/nav_mesh.h"
#include "scenes/world/built_world.h"
#include "scenes/world/world_terrain.h"

namespace dr {
namespace {

TEST(BakedData, EveryWorldsTerrainIsBakedAsItIsSampled) {
  ASSERT_EQ(bakedHeights().size(), 2u);
  for (const char* name : {"modern", "green"}) {
    // Made here from the file, not taken from the process's worlds, which may use the bake.
    const WorldDef def = loadWorldDef(worldFilePath(name));
    const auto loops = placeLoops(def);
    const auto sampled = buildHeightfield(def, loops, RoadIndex(loops, 16.0f));
    const BakedHeights* baked = nullptr;
    for (const BakedHeights& b : bakedHeights())
      if (b.world == def.name) baked = &b;
    ASSERT_NE(baked, nullptr) << name;
    EXPECT_EQ(baked->textHash, def.textHash) << name << " is stale";
    EXPECT_EQ(baked->samplesX, sampled->samplesX);
    EXPECT_EQ(baked->samplesZ, sampled->samplesZ);
    ASSERT_EQ(baked->heights.size(), sampled->heights.size());
    EXPECT_EQ(std::memcmp(baked->heights.data(), sampled->heights.data(), sampled->heights.size() * sizeof(float)), 0)
        << name;
  }
}

TEST(BakedData, EveryRoadHasACurrentBakedMeshThatLoads) {
  std::set<std::string> roads;
  for (const char* name : {"modern", "green"}) {
    const BuiltWorld& w = builtWorld(name);
    for (const auto* layouts : {&w.forward, &w.backward})
      for (const RouteLayout& r : *layouts) {
        if (!roads.insert(r.loopKey).second) continue;
        const BakedNavMesh* baked = nullptr;
        for (const BakedNavMesh& b : bakedNavMeshes())
          if (b.key == r.loopKey) baked = &b;
        ASSERT_NE(baked, nullptr) << r.loopKey;
        EXPECT_EQ(baked->sourceHash, navSourceHash(*w.navGeometry[size_t(r.loop)])) << r.loopKey << " is stale";
        auto mesh = NavMesh::load(baked->bytes);
        ASSERT_NE(mesh, nullptr) << r.loopKey;
        for (const glm::vec3& wp : r.waypoints) EXPECT_TRUE(mesh->nearest(wp, {2, 3, 2})) << r.loopKey;
      }
  }
  EXPECT_EQ(roads.size(), bakedNavMeshes().size());
}

}  // namespace
}  // namespace dr

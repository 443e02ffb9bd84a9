// The navigation meshes baked into the game are those of its roads as they are now.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "physics/nav_mesh.h"
#include "scenes/world/built_world.h"

namespace dr {
namespace {

// Goes through both worlds' forward and backward layouts, takes each loopKey once, compares its
// baked mesh's source hash with that of the present geometry, then loads the mesh and looks up the
// waypoints on it.
TEST(BakedNavMeshes, EveryRoadHasACurrentBakedMeshThatLoads) {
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
  // Each road has found its mesh by now, so equal counts mean no mesh is left over.
  EXPECT_EQ(roads.size(), bakedNavMeshes().size());
}

}  // namespace
}  // namespace dr

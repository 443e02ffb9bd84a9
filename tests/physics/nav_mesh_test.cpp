// Navigation meshes saved and loaded, and the choice between a baked mesh and a build.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics/nav_mesh.h"

namespace dr {
namespace {

// A straight road 200 m long and 10 m wide along +z, gently rising.
NavGeometry strip() {
  NavGeometry g;
  for (int i = 0; i <= 100; ++i) {
    const float z = 2.0f * float(i);
    g.vertices.push_back({-5.0f, 0.02f * z, z});
    g.vertices.push_back({5.0f, 0.02f * z, z});
  }
  for (uint32_t i = 0; i < 100; ++i) {
    const uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
    for (uint32_t k : {a, c, b, b, c, d}) g.indices.push_back(k);
  }
  return g;
}

TEST(NavMesh, ASavedMeshLoadsAndAnswersAsTheBuiltOne) {
  const NavGeometry g = strip();
  auto built = NavMesh::build(g);
  ASSERT_NE(built, nullptr);
  const std::vector<unsigned char> bytes = built->serialize();
  auto loaded = NavMesh::load(bytes);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->tileCount(), built->tileCount());
  EXPECT_EQ(loaded->polygonCount(), built->polygonCount());
  EXPECT_EQ(loaded->serialize(), bytes);
  const glm::vec3 ext(2.0f, 3.0f, 2.0f);
  for (glm::vec3 p : {glm::vec3(0, 1, 10), glm::vec3(3, 2, 150), glm::vec3(30, 0, 50), glm::vec3(0, 20, 50)}) {
    glm::vec3 a(0.0f), b(0.0f);
    const bool onBuilt = built->nearest(p, ext, &a);
    EXPECT_EQ(loaded->nearest(p, ext, &b), onBuilt) << p.z;
    EXPECT_EQ(a, b);
  }
  std::vector<glm::vec3> wayBuilt, wayLoaded;
  ASSERT_TRUE(built->findPath({0, 0.2f, 5}, {0, 3.5f, 180}, {6, 8, 6}, wayBuilt));
  ASSERT_TRUE(loaded->findPath({0, 0.2f, 5}, {0, 3.5f, 180}, {6, 8, 6}, wayLoaded));
  EXPECT_EQ(wayBuilt, wayLoaded);
}

TEST(NavMesh, AskingWithAHintAnswersAsASearch) {
  auto mesh = NavMesh::build(strip());
  ASSERT_NE(mesh, nullptr);
  const glm::vec3 ext(2.0f, 3.0f, 2.0f);
  unsigned int hint = 0;
  int on = 0, off = 0;
  // Along the road, across it, beyond its sides and its ends, and up and down through the box's
  // height, each step a little from the last as a racer moves.
  for (int i = 0; i < 2000; ++i) {
    const float t = float(i) * 0.37f;
    const glm::vec3 p(9.0f * std::sin(t * 0.11f), 0.02f * (t * 0.5f) + 4.0f * std::sin(t * 0.07f), -10.0f + t * 0.3f);
    const bool searched = mesh->nearest(p, ext);
    EXPECT_EQ(mesh->within(p, ext, hint), searched) << p.x << "," << p.y << "," << p.z;
    (searched ? on : off)++;
  }
  EXPECT_GT(on, 200);
  EXPECT_GT(off, 200);
}

TEST(NavMesh, BytesThatAreNoSavedMeshLoadNothing) {
  auto bytes = NavMesh::build(strip())->serialize();
  const std::vector<std::vector<unsigned char>> bad = {
      {},
      std::vector<unsigned char>(bytes.begin(), bytes.begin() + 20),  // cut inside the header
      std::vector<unsigned char>(bytes.begin(), bytes.end() - 1),     // cut inside the last tile
      [&] { auto b = bytes; b[0] ^= 0xff; return b; }(),             // not our magic
      [&] { auto b = bytes; b.push_back(0); return b; }(),            // trailing bytes
  };
  for (size_t i = 0; i < bad.size(); ++i) EXPECT_EQ(NavMesh::load(bad[i]), nullptr) << "case " << i;
}

TEST(NavMesh, ABakedMeshIsUsedOnlyForTheRoadItWasBakedFrom) {
  const NavGeometry road = strip();
  NavGeometry changed = road;
  changed.vertices[7].y += 0.5f;
  EXPECT_NE(navSourceHash(changed), navSourceHash(road));
  const std::vector<unsigned char> bytes = NavMesh::build(road)->serialize();
  const BakedNavMesh baked[] = {{"test/same", navSourceHash(road), bytes}, {"test/changed", navSourceHash(road), bytes}};
  useBakedNavMeshes(baked);
  const int builds = navMeshBuildCount();
  ASSERT_NE(navMeshFor("test/same", road), nullptr);
  EXPECT_EQ(navMeshBuildCount(), builds) << "loaded, not built";
  ASSERT_NE(navMeshFor("test/changed", changed), nullptr);
  EXPECT_EQ(navMeshBuildCount(), builds + 1) << "the road changed since the bake: built";
  useBakedNavMeshes({});
}

}  // namespace
}  // namespace dr

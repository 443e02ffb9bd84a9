// The ground hands bodies the triangles under them through its own walk over the grid: it must
// hand out exactly the triangles Bullet's heightfield does, in the same order, to the bit.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <cstring>
#include <random>
#include <vector>

#include "physics/ground_shape.h"

namespace dr {
namespace {

struct Recorder : btTriangleCallback {
  std::vector<float> seen;  // per triangle: part, index, then the corners' coordinates
  bool scribble = false;    // a callback may write into the corners it is handed
  void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
    seen.push_back(float(partId));
    seen.push_back(float(triangleIndex));
    for (int k = 0; k < 3; ++k)
      for (int a = 0; a < 3; ++a) seen.push_back(triangle[k][a]);
    if (scribble) triangle[1] += btVector3(0.25f, -0.5f, 0.125f);
  }
};

TEST(GroundShape, HandsOutTheTrianglesBulletsHeightfieldDoesForAnyBox) {
  constexpr int kX = 37, kZ = 29;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> bump(-4.0f, 6.0f);
  std::vector<float> h(kX * kZ);
  for (float& v : h) v = bump(rng);
  const float lo = *std::min_element(h.begin(), h.end()), hi = *std::max_element(h.begin(), h.end());
  btHeightfieldTerrainShape bullet(kX, kZ, h.data(), lo, hi, 1, false);
  GroundShape ours(kX, kZ, h.data(), lo, hi);
  for (btHeightfieldTerrainShape* s : {&bullet, static_cast<btHeightfieldTerrainShape*>(&ours)})
    s->setLocalScaling(btVector3(2.5f, 1.0f, 2.5f));

  // Boxes as small as a wheel's and as large as the whole ground, boxes past its edges and
  // wholly outside it, boxes whose sides sit on grid lines, and turned-inside-out ones.
  std::uniform_real_distribution<float> at(-60.0f, 60.0f), size(0.0f, 8.0f), big(0.0f, 120.0f), unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> line(-16, 16);
  int triangles = 0;
  for (int i = 0; i < 4000; ++i) {
    btVector3 a, b;
    switch (i % 4) {
      case 0:
        a = btVector3(at(rng), bump(rng), at(rng));
        b = a + btVector3(size(rng), size(rng), size(rng));
        break;
      case 1:
        a = btVector3(at(rng), -10.0f, at(rng));
        b = a + btVector3(big(rng), 20.0f, big(rng));
        break;
      case 2:
        a = btVector3(1.25f * line(rng), bump(rng), 1.25f * line(rng));
        b = a + btVector3(2.5f * float(line(rng) & 3), 1.0f, 2.5f * float(line(rng) & 3));
        break;
      default:
        b = btVector3(at(rng), bump(rng), at(rng));
        a = b + btVector3(size(rng), unit(rng), size(rng));
        break;
    }
    Recorder want, got;
    want.scribble = got.scribble = (i % 7 == 3);
    bullet.processAllTriangles(&want, a, b);
    ours.processAllTriangles(&got, a, b);
    ASSERT_EQ(want.seen.size(), got.seen.size()) << "box " << i;
    ASSERT_TRUE(want.seen.empty() ||
                std::memcmp(want.seen.data(), got.seen.data(), want.seen.size() * sizeof(float)) == 0)
        << "box " << i;
    triangles += int(want.seen.size() / 11);
  }
  EXPECT_GT(triangles, 10000);
}

}  // namespace
}  // namespace dr

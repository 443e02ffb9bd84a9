// Wheel rays and ground heights walk the ground's grid themselves and sort the props by cells:
// they must find exactly what Bullet's own ray query finds, to the bit, or races would drift
// from what they were.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/engine.h"
#include "physics/colliders.h"
#include "physics/physics_world.h"

namespace dr {
namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameBits(const btVector3& a, const glm::vec3& b) {
  return sameBits(a.x(), b.x) && sameBits(a.y(), b.y) && sameBits(a.z(), b.z);
}

TEST(WheelRays, HitTheGroundAndPropsExactlyWhereBulletsOwnRayQueryDoes) {
  Engine engine;
  constexpr int kSamples = 33;
  engine.registerScene("T", [](Scene& s) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> bump(-3.0f, 3.0f);
    std::vector<float> h(kSamples * kSamples);
    for (int z = 0; z < kSamples; ++z)
      for (int x = 0; x < kSamples; ++x) h[z * kSamples + x] = 0.2f * x - 0.15f * z + bump(rng);
    PhysicsWorld::of(s).addHeightfield(std::move(h), kSamples, kSamples, 2.5f, {-37.3f, 4.1f, 12.6f});
    // Props standing on it, some turned, some crossing the cells the rays' colliders are kept in.
    std::uniform_real_distribution<float> at(-35.0f, 40.0f), size(0.3f, 20.0f), turn(-3.0f, 3.0f);
    for (int i = 0; i < 40; ++i) {
      auto& prop = s.create("Prop");
      prop.localPosition = {at(rng), 5.0f + bump(rng), at(rng) + 50.0f};
      prop.localRotation = glm::angleAxis(turn(rng), glm::normalize(glm::vec3(0.2f * bump(rng), 1.0f, 0.2f * bump(rng))));
      prop.isStatic = true;
      prop.add<BoxCollider>().size = {size(rng), 0.5f * size(rng), size(rng)};
    }
  });
  engine.loadSceneNow("T");
  engine.runFrame(0.02f);
  auto& world = PhysicsWorld::of(*engine.scene());
  btCollisionObject self;
  auto wheels = world.makeWheelRaycaster(self);

  // Wheel-like rays (short, nearly straight down), long slanted ones crossing many cells,
  // rays starting and ending on grid lines, rays from below, and rays past the edges.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> across(-45.0f, 50.0f), unit(-1.0f, 1.0f), len(0.2f, 2.0f);
  std::uniform_int_distribution<int> line(-2, kSamples + 1);
  const float minX = -37.3f, minZ = 12.6f;
  int hits = 0, misses = 0, propHits = 0;
  for (int i = 0; i < 20000; ++i) {
    btVector3 from, to;
    const glm::vec3 base{across(rng), 0.0f, across(rng) + 50.0f};
    switch (i % 5) {
      case 0:
      case 1:
        from = btVector3(base.x, 12.0f + 4.0f * unit(rng), base.z);
        to = from + btVector3(0.05f * unit(rng), -len(rng) * 10.0f, 0.05f * unit(rng));
        break;
      case 2:
        from = btVector3(base.x, 15.0f, base.z);
        to = btVector3(across(rng), -15.0f, across(rng) + 50.0f);
        break;
      case 3:
        from = btVector3(minX + 2.5f * line(rng), 20.0f, minZ + 2.5f * line(rng));
        to = (i & 8) ? btVector3(from.x(), -20.0f, from.z()) : btVector3(minX + 2.5f * line(rng), -20.0f, from.z());
        break;
      default:
        from = btVector3(base.x, -20.0f, base.z);
        to = btVector3(base.x + 3.0f * unit(rng), 20.0f, base.z + 3.0f * unit(rng));
        break;
    }
    const auto expected = world.raycast({from.x(), from.y(), from.z()}, {to.x(), to.y(), to.z()});
    btVehicleRaycaster::btVehicleRaycasterResult got;
    const bool hit = wheels->castRay(from, to, got) != nullptr;
    ASSERT_EQ(hit, expected.has_value()) << "ray " << i;
    if (!hit) {
      ++misses;
      continue;
    }
    ++hits;
    if (expected->object) ++propHits;
    const glm::vec3 n = glm::vec3(expected->normalWS);
    const btVector3 nExpected = btVector3(n.x, n.y, n.z).normalized();
    ASSERT_TRUE(sameBits(got.m_distFraction, expected->fraction)) << "ray " << i;
    ASSERT_TRUE(sameBits(got.m_hitPointInWorld, expected->pointWS)) << "ray " << i;
    ASSERT_TRUE(sameBits(got.m_hitNormalInWorld, {nExpected.x(), nExpected.y(), nExpected.z()})) << "ray " << i;
  }
  EXPECT_GT(hits, 10000);
  EXPECT_GT(misses, 100);
  EXPECT_GT(propHits, 1000);

  // The ground height below a point takes the same way, for a ray ten kilometres long.
  int onProps = 0;
  for (int i = 0; i < 2000; ++i) {
    const float x = across(rng), z = across(rng) + 50.0f;
    const auto expected = world.raycast({x, 5000.0f, z}, {x, -5000.0f, z}, collision::kStatic);
    const float got = world.groundHeight(x, z);
    ASSERT_EQ(got != PhysicsWorld::kNoGround, expected.has_value()) << x << " " << z;
    if (!expected) continue;
    if (expected->object) ++onProps;
    ASSERT_TRUE(sameBits(got, expected->pointWS.y)) << x << " " << z;
  }
  EXPECT_GT(onProps, 100);
}

}  // namespace
}  // namespace dr

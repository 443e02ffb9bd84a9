// The drift counter on the race's skid-mark manager: every segment laid, by any wheel of any
// vehicle, counts once into "skid"; a rejected point counts nothing.
#include <gtest/gtest.h>

#include "results/drift_hook.h"
#include "state/keys.h"
#include "vehicle/skidmark_manager.h"
#include "vehicle/vehicle_scene.h"

namespace dr {
namespace {

using test::DrivingScene;

// Puts the hook on the object that carries the scene's skid-mark manager, so both are reached
// through mgr().object(). The count can then be read in two places: the hook's own i and the
// stored preference.
class DriftCounter : public ::testing::Test {
protected:
  DriftCounter() : d([](Scene& s) { SkidmarkManager::of(s).object().add<DriftHook>(); }) {}
  SkidmarkManager& mgr() { return SkidmarkManager::of(d.scene()); }
  DriftHook& hook() { return *mgr().object().get<DriftHook>(); }
  int skid() { return d.engine.prefs().getInt(keys::skid); }
  DrivingScene d;
};

TEST_F(DriftCounter, EverySegmentOfEveryWheelCountsOnceAndRejectedPointsNot) {
  const glm::vec3 up(0, 1, 0);
  // Passing -1 starts a new trail; the returned index goes back in as the previous point of the
  // same wheel.
  int wheelA = mgr().addSkidMark({0, 0, 0}, up, 0.5f, -1);
  int wheelB = mgr().addSkidMark({0, 0, 5}, up, 0.5f, -1);
  EXPECT_FALSE(d.engine.prefs().has(keys::skid)) << "a wheel's first point lays no segment";
  const float stepM = SkidmarkManager::kMinDistanceM * 2.0f;
  for (int k = 1; k <= 20; ++k) {
    wheelA = mgr().addSkidMark({stepM * k, 0, 0}, up, 0.5f, wheelA);
    wheelB = mgr().addSkidMark({stepM * k, 0, 5}, up, 0.5f, wheelB);
    mgr().addSkidMark({stepM * k + 0.1f, 0, 0}, up, 0.5f, wheelA);   // too close: rejected
    // The point is far enough away, so the negative value alone causes the rejection.
    mgr().addSkidMark({stepM * k + stepM, 0, 5}, up, -0.2f, wheelB);  // negative: rejected
  }
  // 20 rounds with one accepted point for each of two wheels give 40; counting the rejected points
  // too would give 80.
  EXPECT_EQ(hook().i, 40);
  EXPECT_EQ(skid(), 40);
}

TEST_F(DriftCounter, ARaceWithoutSegmentsLeavesTheLastRacesCount) {
  d.engine.prefs().setInt(keys::skid, 12);
  mgr().addSkidMark({0, 0, 0}, {0, 1, 0}, 0.5f, -1);
  d.steps(10);
  // The stored 12 survives because a first point lays no segment, and so nothing is written.
  EXPECT_EQ(hook().i, 0);
  EXPECT_EQ(skid(), 12);
}

TEST(DriftCounterDriving, AHandbrakeTurnCountsTheSegmentsItLays) {
  DrivingScene d([](Scene& s) {
    SkidmarkManager::of(s).object().add<DriftHook>();
    test::addFlatGround(s);
    test::addQuad(s, "Quad", {0, 0, -300}).canControl = true;
  });
  auto& v = d.quad("Quad");
  v.controls.throttle = 0.6f;
  d.seconds(5.0f);
  v.controls.steer = 1.0f;
  v.controls.handbrake = 1.0f;
  d.seconds(1.5f);
  const SkidmarkManager& mgr = SkidmarkManager::of(d.scene());
  // Without this lower bound the comparison below would also pass with zero on both sides.
  EXPECT_GT(mgr.written(), 5u);
  EXPECT_EQ(static_cast<std::size_t>(d.engine.prefs().getInt(keys::skid)), mgr.written());
}

}  // namespace
}  // namespace dr

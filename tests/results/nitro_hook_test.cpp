// The nitro counter on the vehicle package's nitro routine: a burst counts once into "nos" when
// its sound starts, the nitro effect's flag follows every step of the routine.
#include <gtest/gtest.h>

#include "race/nitro_effect.h"
#include "results/nitro_hook.h"
#include "state/keys.h"
#include "vehicle/vehicle_scene.h"

namespace dr {
namespace {

using test::DrivingScene;

// A quad as the race scene builds a player's: the counter and the effect on the vehicle.
VehicleController& addCountedQuad(Scene& s, glm::vec3 pos) {
  VehicleController& v = test::addQuad(s, "Quad", pos);
  v.object().add<NitroHook>();
  v.object().add<NitroEffect>();
  return v;
}

class NitroCounter : public ::testing::Test {
protected:
  NitroCounter()
      : d([](Scene& s) {
          test::addFlatGround(s, 1200.0f);
          addCountedQuad(s, {0, 0, -1000}).canControl = true;
        }) {
    d.steps(5);
    quad().controls.throttle = 0.3f;
  }
  VehicleController& quad() { return d.quad("Quad"); }
  int counted() { return d.obj("Quad").get<NitroHook>()->i; }
  bool effect() { return d.obj("Quad").get<NitroEffect>()->EffectStart; }
  void hold(bool on) { quad().controls.boost = on ? kBoostNitro : kBoostResting; }
  int nos() { return d.engine.prefs().getInt(keys::nos); }

  DrivingScene d;
};

TEST_F(NitroCounter, OneHeldBurstCountsOnce) {
  hold(true);
  for (int k = 0; k < 60; ++k) {
    d.steps(1);
    ASSERT_TRUE(effect()) << "step " << k;
  }
  EXPECT_EQ(counted(), 1);
  EXPECT_EQ(nos(), 1);
  EXPECT_TRUE(quad().nitroSound->isPlaying());
  hold(false);
  d.steps(1);
  EXPECT_FALSE(effect()) << "false on the first step after the burst";
  EXPECT_FALSE(quad().nitroSound->isPlaying());
}

TEST_F(NitroCounter, ReleaseAndPressAgainCountsTwo) {
  hold(true);
  d.steps(20);
  hold(false);
  d.steps(3);
  hold(true);
  d.steps(20);
  EXPECT_EQ(counted(), 2);
  EXPECT_EQ(nos(), 2);
}

TEST_F(NitroCounter, ReserveRunningOutEndsTheBurstAndARefilledOneCountsAgain) {
  hold(true);
  int stepsBurning = 0;
  while (effect() || stepsBurning == 0) {
    d.steps(1);
    ++stepsBurning;
    ASSERT_LT(stepsBurning, 1000);
  }
  EXPECT_LE(quad().nitroReserve, 5.0f);
  EXPECT_GT(stepsBurning, 50) << "the reserve lasts a while";
  EXPECT_EQ(counted(), 1);
  // Still held: nothing happens until the reserve has refilled past 5, after a pause.
  d.steps(50);
  EXPECT_FALSE(effect());
  EXPECT_EQ(counted(), 1);
  hold(false);
  d.seconds(4.0f);
  EXPECT_GT(quad().nitroReserve, 5.0f);
  hold(true);
  d.steps(2);
  EXPECT_TRUE(effect());
  EXPECT_EQ(counted(), 2);
  EXPECT_EQ(nos(), 2);
}

TEST(NitroCounterSettings, AVehicleWithoutNitroNeverTouchesTheCounterOrTheFlag) {
  DrivingScene d([](Scene& s) {
    test::addFlatGround(s);
    auto& v = addCountedQuad(s, {0, 0, 0});
    v.canControl = true;
    v.tuning.nitroEnabled = false;
  });
  d.engine.prefs().setInt(keys::nos, 7);  // an earlier race's count stays
  auto& v = d.quad("Quad");
  v.controls.boost = kBoostNitro;
  d.obj("Quad").get<NitroEffect>()->EffectStart = true;
  d.seconds(1.0f);
  EXPECT_EQ(d.obj("Quad").get<NitroHook>()->i, 0);
  EXPECT_EQ(d.engine.prefs().getInt(keys::nos), 7);
  EXPECT_TRUE(d.obj("Quad").get<NitroEffect>()->EffectStart) << "no routine, no flag writes";
}

}  // namespace
}  // namespace dr

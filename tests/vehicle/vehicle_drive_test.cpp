// A quad on flat ground: settles on its wheels, pulls away, turns the way it is steered,
// stops on the brakes, reverses, and stays put while it may not drive.
#include <gtest/gtest.h>

#include <cmath>

#include "vehicle/vehicle_tunings.h"
#include "vehicle_scene.h"

namespace dr {
namespace {

using test::DrivingScene;

// Heading about the Y axis: 0 along +Z, growing toward +X, where it is pi/2. It jumps from pi to
// -pi, so differences of two headings need wrapping.
float headingRad(const SceneObject& o) {
  glm::vec3 f = o.forward();
  return std::atan2(f.x, f.z);
}

TEST(VehicleDrive, SettlesOnItsWheelsAtTheSpawnPoint) {
  DrivingScene d([](Scene& s) {
    test::addFlatGround(s);
    // Dropped from 0.3 m and never given canControl, so the checks below see only the suspension
    // coming to rest.
    test::addQuad(s, "Quad", {0, 0.3f, 0});
  });
  d.seconds(2.0f);
  auto& v = d.quad("Quad");
  EXPECT_NEAR(d.obj("Quad").position().y, 0.0f, 0.08f) << "the object's origin rests on the ground";
  EXPECT_LT(v.speedKmh(), 0.5f);
  for (auto& w : v.wheels()) EXPECT_TRUE(w.grounded);
  EXPECT_GT(d.obj("Quad").up().y, 0.99f);
  // Left is -X and front is +Z in the vehicle's own frame.
  EXPECT_LT(v.frontLeftWheelLocalPosition().x, 0.0f);
  EXPECT_GT(v.frontLeftWheelLocalPosition().z, 0.0f);
}

TEST(VehicleDrive, AcceleratesTurnsBrakesAndReverses) {
  DrivingScene d([](Scene& s) {
    test::addFlatGround(s);
    // Starting at z = -300 leaves a long run ahead for ten seconds at full throttle.
    test::addQuad(s, "Quad", {0, 0, -300}).canControl = true;
  });
  auto& v = d.quad("Quad");
  auto& o = d.obj("Quad");
  // Set before any throttle, as the speed limits below are read from this tuning.
  v.tuning = playerVehicleTuning(2);
  d.seconds(0.5f);
  v.controls.throttle = 1.0f;
  d.seconds(3.0f);
  const float after3s = v.speedKmh();
  EXPECT_GT(after3s, 45.0f);
  EXPECT_GT(o.position().z, -280.0f) << "drove forward (+Z)";
  d.seconds(7.0f);
  EXPECT_GT(v.speedKmh(), v.tuning.maxSpeedKmh * 0.85f);
  EXPECT_LT(v.speedKmh(), v.tuning.maxSpeedKmh * 1.05f) << "tops out near its top speed";
  EXPECT_NEAR(o.position().x, 0.0f, 1.0f) << "straight";

  // Steering right (+1) turns the heading toward +X.
  const float h0 = headingRad(o);
  v.controls.throttle = 0.5f;
  v.controls.steer = 1.0f;
  d.seconds(1.5f);
  // Wraps the difference into -pi to pi. From 3.0 to -3.0 the plain difference is -6.0, which
  // becomes 0.28, the short way round.
  const float turned = std::remainder(headingRad(o) - h0, 6.2831853f);
  EXPECT_GT(turned, 0.4f);
  EXPECT_GT(o.up().y, 0.9f) << "stays upright through the turn";

  // Clears throttle and steering first, so that the brake acts alone.
  v.controls = VehicleControls{};
  v.controls.brake = 1.0f;
  const glm::vec3 brakeAt = o.position();
  d.seconds(3.0f);
  // This is the net distance after three seconds, not the length of the path.
  EXPECT_LT(glm::length(o.position() - brakeAt), 60.0f);
  // Holding the brake once stopped reverses.
  d.seconds(2.0f);
  // Forward speed is signed, so backward is negative. The two bounds put reversing between about 7
  // and 23 km/h.
  EXPECT_LT(v.forwardSpeedMs(), -2.0f);
  EXPECT_GT(v.forwardSpeedMs(), -6.5f) << "reverse is slow";
}

TEST(VehicleDrive, HoldsStillWhileItMayNotDrive) {
  DrivingScene d([](Scene& s) {
    test::addFlatGround(s);
    test::addQuad(s, "Quad", {0, 0, 0});
  });
  auto& v = d.quad("Quad");
  // Throttle and nitro stay held for the whole test, so setting canControl later is the only
  // change that lets the quad go.
  v.controls.throttle = 1.0f;
  v.controls.boost = kBoostNitro;
  d.seconds(3.0f);
  EXPECT_LT(glm::length(d.obj("Quad").position() - glm::vec3(0, 0, 0)), 0.2f);
  // Compared exactly: even one step of nitro use would show.
  EXPECT_EQ(v.nitroReserve, v.tuning.nitroReserveMax) << "no nitro while it may not drive";
  v.canControl = true;
  d.seconds(1.0f);
  EXPECT_GT(v.speedKmh(), 10.0f);
}

TEST(VehicleDrive, TeleportPutsTheBodyAtRestWherever) {
  DrivingScene d([](Scene& s) {
    test::addFlatGround(s);
    test::addQuad(s, "Quad", {0, 0, 0}).canControl = true;
  });
  auto& v = d.quad("Quad");
  v.controls.throttle = 1.0f;
  // Gets the quad up to speed first; otherwise being at rest after the move would prove nothing.
  d.seconds(2.0f);
  v.controls.throttle = 0.0f;
  // Moved from outside, as a spawn does: the body follows at rest.
  d.obj("Quad").setPosition({50, 0.2f, 50});
  d.obj("Quad").setRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
  // A single step has to be enough for the body to take over the new place and drop its old speed.
  d.steps(1);
  EXPECT_NEAR(glm::length(d.obj("Quad").position() - glm::vec3(50, 0.2f, 50)), 0.0f, 0.1f);
  EXPECT_LT(v.speedKmh(), 1.5f);
  d.seconds(1.0f);
  // Turning by 1 rad about Y gives a heading of 1 rad, which must still hold after a second of
  // simulation.
  EXPECT_NEAR(headingRad(d.obj("Quad")), 1.0f, 0.05f);
}

TEST(VehicleTunings, DearerQuadsAreBetterInEveryWay) {
  // Comparing neighbours is enough, since each strict step up carries over to the whole list.
  for (int k = 1; k < kPlayerVehicleCount; ++k) {
    VehicleTuning a = playerVehicleTuning(k - 1), b = playerVehicleTuning(k);
    EXPECT_GT(b.maxSpeedKmh, a.maxSpeedKmh);
    // Force is compared per kilogram: 3300 N on 350 kg would be worse than 3000 N on 300 kg, 9.4
    // against 10.
    EXPECT_GT(b.engineForceN / b.massKg, a.engineForceN / a.massKg);
    EXPECT_GT(b.wheelFriction, a.wheelFriction);
    EXPECT_TRUE(b.nitroEnabled);
  }
  // Opponent tunings are numbered from 1, unlike the player's, which start at 0.
  for (int k = 1; k <= 4; ++k) EXPECT_FALSE(opponentTuning(k).nitroEnabled);
}

}  // namespace
}  // namespace dr

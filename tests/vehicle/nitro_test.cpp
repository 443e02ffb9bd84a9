// The nitro routine: a burst pushes the vehicle, and every run of the routine is told to the
// listener on the vehicle, the first step of each burst marked as such.
#include <gtest/gtest.h>

#include <vector>

#include "vehicle/vehicle_events.h"
#include "vehicle_scene.h"

namespace dr {
namespace {

using test::DrivingScene;

struct NitroRun {
  bool nitroStep, burstStarted;
  bool operator==(const NitroRun&) const = default;
};

class NitroLog : public NitroStepListener {
public:
  std::vector<NitroRun> runs;
  void nitroRoutineRan(VehicleController&, bool nitroStep, bool burstStarted) override {
    runs.push_back({nitroStep, burstStarted});
  }
};

class Nitro : public ::testing::Test {
protected:
  Nitro()
      : d([](Scene& s) {
          test::addFlatGround(s, 1200.0f);
          test::addQuad(s, "Quad", {0, 0, -1000}).canControl = true;
        }) {
    d.steps(5);
    quad().controls.throttle = 0.3f;
  }
  VehicleController& quad() { return d.quad("Quad"); }
  void hold(bool on) { quad().controls.boost = on ? kBoostNitro : kBoostResting; }

  DrivingScene d;
};

TEST_F(Nitro, EveryRunOfTheRoutineIsToldAndABurstStartsOnce) {
  auto& log = d.obj("Quad").add<NitroLog>();
  d.steps(2);
  hold(true);
  d.steps(3);
  hold(false);
  d.steps(1);
  hold(true);
  d.steps(1);
  const std::vector<NitroRun> expected = {{false, false}, {false, false}, {true, true}, {true, false},
                                          {true, false},  {false, false}, {true, true}};
  EXPECT_EQ(log.runs, expected);
}

TEST_F(Nitro, VisiblyAccelerates) {
  d.seconds(2.0f);
  const float before = quad().speedKmh();
  quad().controls.throttle = 0.3f;
  d.seconds(1.0f);
  const float plain = quad().speedKmh() - before;
  hold(true);
  const float start = quad().speedKmh();
  d.seconds(1.0f);
  EXPECT_GT(quad().speedKmh() - start, plain + 10.0f);
}

}  // namespace
}  // namespace dr

/*
 * Checks that the pace of opponents grows with the level and that a seeded engine tunes them
 * repeatably. The second test builds four opponents beside an OpponentPace and reads their top
 * speeds right after the load, before a frame has run.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "opponents/opponent_pace.h"
#include "state/keys.h"
#include "vehicle/ai_driver.h"
#include "vehicle/vehicle_controller.h"

namespace dr {
namespace {

TEST(OpponentPace, RisesWithTheLevelAndStopsAtTheTableEnds) {
  EXPECT_LT(OpponentPace::paceFor(1), OpponentPace::paceFor(15));
  EXPECT_LT(OpponentPace::paceFor(15), OpponentPace::paceFor(30));
  EXPECT_LT(OpponentPace::paceFor(30), OpponentPace::paceFor(50));
  // Levels outside 1 to 50 take the value of the nearer end: 0 counts as 1 and 99 as 50.
  EXPECT_FLOAT_EQ(OpponentPace::paceFor(0), OpponentPace::paceFor(1));
  EXPECT_FLOAT_EQ(OpponentPace::paceFor(99), OpponentPace::paceFor(50));
}

TEST(OpponentPace, TunesOpponentsBeforeTheyWakeAndTheSameSeedGivesTheSameField) {
  auto tunedTopSpeeds = [](uint64_t seed) {
    Engine engine(std::make_unique<Prefs>(), seed);
    engine.prefs().setInt(keys::LevelNumber, 1);
    std::array<float, 4> speeds{};
    engine.registerScene("T", [&](Scene& s) {
      auto& pace = s.create("Pace").add<OpponentPace>();
      for (int k = 0; k < 4; ++k) {
        auto& o = s.create("Opp" + std::to_string(k));
        // Inactive opponents do not wake during the load, so the tuning is written first.
        o.setActive(false);
        pace.opponents[k] = &o.add<VehicleController>();
        pace.drivers[k] = &o.add<AiDriver>();
      }
    });
    engine.loadSceneNow("T");
    auto* pace = engine.scene()->find("Pace")->get<OpponentPace>();
    for (int k = 0; k < 4; ++k) speeds[k] = pace->opponents[k]->tuning.maxSpeedKmh;
    return speeds;
  };
  const float base = VehicleTuning{}.maxSpeedKmh;
  auto a = tunedTopSpeeds(7), b = tunedTopSpeeds(7);
  EXPECT_EQ(a, b);
  // Each opponent may differ from the level's pace by up to 3% of the untuned top speed.
  for (float v : a) EXPECT_NEAR(v, base * OpponentPace::paceFor(1), base * 0.03f);
}

}  // namespace
}  // namespace dr

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "scenes/race_scene.h"
#include "state/keys.h"
#include "state/level_table.h"
#include "state/static_flags.h"

namespace dr {
namespace {

// Whole races of the real scene, the player's quad on its AI driver, to the end screen.
struct FlowCase {
  int level;
  int vehicle;
};

void PrintTo(const FlowCase& c, std::ostream* os) { *os << "level " << c.level << ", vehicle " << c.vehicle; }

class RaceFlow : public ::testing::TestWithParam<FlowCase> {};

TEST_P(RaceFlow, AutopilotRaceEndsInEndingWithTheResultsStored) {
  const auto c = GetParam();
  Engine engine;
  GameServices services;
  services.autopilot = true;
  engine.registerScene("Race", [&](Scene& s) { buildRaceScene(s, services); });
  engine.registerScene("Ending", [](Scene&) {});
  engine.registerScene("Menu", [](Scene&) {});
  Prefs& prefs = engine.prefs();
  prefs.setInt(keys::LevelNumber, c.level);
  prefs.setInt(keys::player, c.vehicle);
  prefs.setInt(keys::gameplaystart, 1);
  prefs.setInt(keys::PlayerPosition, 9);  // an earlier race's, to see it replaced
  PlayerFlags::winlose = 7;

  engine.loadSceneNow("Race");
  const RaceKind kind = *raceKindOf(c.level);
  int frames = 0;
  while (engine.sceneName() == "Race" && frames < 60 * 400) {
    engine.runFrame(1.0f / 60.0f);
    ++frames;
  }
  ASSERT_EQ(engine.sceneName(), "Ending") << "after " << frames << " frames";
  const double raceS = engine.gameSeconds();

  const int place = prefs.getInt(keys::PlayerPosition);
  EXPECT_GE(place, 1);
  EXPECT_LE(place, kind == RaceKind::OnevsOne ? 2 : 5);
  EXPECT_EQ(PlayerFlags::winlose, place == 1 ? 1 : 0);
  EXPECT_EQ(prefs.getInt(keys::LevelNumber), place == 1 ? c.level + 1 : c.level);
  if (kind == RaceKind::Elimination) {
    // No finish: the countdown decided it, 4 seconds after passing zero.
    EXPECT_NEAR(raceS, 94.0, 0.1);
    EXPECT_FLOAT_EQ(prefs.getFloat(keys::playertime), 0.0f);
  } else {
    // Decided at the finish line: its time stored, "Ending" two seconds later.
    const float t = prefs.getFloat(keys::playertime);
    EXPECT_GT(t, 10.0f);
    EXPECT_NEAR(raceS, t + 2.0, 0.1);
  }
  EXPECT_GT(prefs.getInt(keys::coins), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RaceFlow,
                         ::testing::Values(FlowCase{1, 4}, FlowCase{3, 4}, FlowCase{9, 4}, FlowCase{7, 4}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace dr

// A race is decided and scored only by what happens in it: the places, finishing times and drift
// and nitro counts an earlier race left in the saved game are gone before the next one starts.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "state/racer_table.h"
#include "scenes/race_scene.h"
#include "state/keys.h"
#include "state/level_table.h"
#include "state/static_flags.h"

namespace dr {
namespace {

// What a won race of five leaves behind.
void leaveAWonRaceOfFive(Prefs& p) {
  for (std::size_t r = 0; r < kRacerRows.size(); ++r) {
    p.setInt(kRacerRows[r].placeKey, static_cast<int32_t>(r) + 1);
    p.setFloat(kRacerRows[r].timeKey, 83.7f + static_cast<float>(r));
  }
  p.setInt(keys::skid, 113);
  p.setInt(keys::nos, 19);
  PlayerFlags::winlose = 1;
}

// The next race, in which the player never touches the controls.
class IdleRaceAfterAWin : public ::testing::TestWithParam<int> {};

TEST_P(IdleRaceAfterAWin, KeepsNothingOfTheEarlierRace) {
  const int level = GetParam();
  Engine engine;
  GameServices services;
  engine.registerScene("Race", [&](Scene& s) { buildRaceScene(s, services); });
  engine.registerScene("Ending", [](Scene&) {});
  engine.registerScene("Menu", [](Scene&) {});
  Prefs& prefs = engine.prefs();
  leaveAWonRaceOfFive(prefs);
  prefs.setInt(keys::LevelNumber, level);
  prefs.setInt(keys::gameplaystart, 1);

  engine.loadSceneNow("Race");
  for (const RacerRow& r : kRacerRows) {
    EXPECT_EQ(prefs.getInt(r.placeKey), 0) << r.placeKey;
    EXPECT_EQ(prefs.getFloat(r.timeKey), 0.0f) << r.timeKey;
  }
  EXPECT_EQ(prefs.getInt(keys::skid), 0);
  EXPECT_EQ(prefs.getInt(keys::nos), 0);

  for (int frames = 0; engine.sceneName() == "Race" && frames < 20 * 320; ++frames) engine.runFrame(1.0f / 20.0f);
  ASSERT_EQ(engine.sceneName(), "Ending");
  EXPECT_EQ(PlayerFlags::winlose, 0) << "a player who never drove lost";
  EXPECT_EQ(prefs.getInt(keys::LevelNumber), level);
  EXPECT_LT(prefs.getInt(keys::coins), 500) << "the trickle, and no win";
  EXPECT_EQ(prefs.getInt(keys::PlayerPosition), 0);
  EXPECT_EQ(prefs.getFloat(keys::playertime), 0.0f);
  EXPECT_EQ(prefs.getInt(keys::nos), 0) << "no nitro was burnt";
  // Opponents left out of a race of two hold no place in its standings.
  if (raceKindOf(level) == RaceKind::OnevsOne)
    for (std::size_t r = 2; r < kRacerRows.size(); ++r) {
      EXPECT_EQ(prefs.getInt(kRacerRows[r].placeKey), 0) << kRacerRows[r].placeKey;
      EXPECT_EQ(prefs.getFloat(kRacerRows[r].timeKey), 0.0f) << kRacerRows[r].timeKey;
    }
}

// A countdown decided by the stored place, a countdown without a finish line, and a race of two.
INSTANTIATE_TEST_SUITE_P(Kinds, IdleRaceAfterAWin, ::testing::Values(9, 7, 3),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace dr

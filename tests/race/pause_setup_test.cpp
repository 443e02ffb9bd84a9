/*
 * Tests how a race scene is set up from the stored preferences: environment, sky, route,
 * opponents, clock direction and finish. One parameterised test compares the scene with the rows
 * of the level table, and another repeats a few rows written out by hand, so an error in the table
 * itself can show. Further tests cover levels outside the table, the sound and control settings
 * and the instruction card. The set-up runs during load(), so the preferences it reads must be
 * written before that. The tests of delayed events then step game time.
 */
#include <gtest/gtest.h>

#include "race_test_scene.h"
#include "state/keys.h"
#include "state/level_table.h"

namespace dr {

// The level table's rows name themselves in test names.
void PrintTo(const LevelRow& r, std::ostream* os) { *os << "level " << r.level; }

namespace {

using test::RaceEngine;

// This and listIndex use the enumerator's value as an array index, so the enumerators must keep
// the order of `env` and `group` in the test scene.
int envIndex(Environment e) { return static_cast<int>(e); }
int listIndex(RouteList r) { return static_cast<int>(r); }

class EveryLevel : public ::testing::TestWithParam<LevelRow> {};

TEST_P(EveryLevel, BuildsItsRow) {
  const LevelRow row = GetParam();
  RaceEngine r;
  r.prefs().setInt(keys::LevelNumber, row.level);
  r.load();
  auto& p = r.parts;

  // Checks the hidden environments as well as the shown one, so two being active at once would
  // fail.
  for (int e = 0; e < 3; ++e) EXPECT_EQ(p.env[e]->activeSelf(), e == envIndex(row.environment)) << "environment " << e;
  EXPECT_EQ(r.engine.scene()->renderSettings.skybox, row.sky == Sky::SkyboxNight ? p.night : p.sunny);
  for (int g = 0; g < 4; ++g) {
    EXPECT_EQ(p.group[g]->activeSelf(), g == listIndex(row.routeList)) << "group " << g;
    for (int v = 0; v < 4; ++v)
      EXPECT_EQ(p.variant[g][v]->activeSelf(), g == listIndex(row.routeList) && v == row.entry)
          << "variant " << g << "/" << v;
  }

  const bool oneOpponent = row.kind == RaceKind::OnevsOne;
  EXPECT_TRUE(p.opp[0]->activeSelf());
  for (int k = 1; k < 4; ++k) EXPECT_EQ(p.opp[k]->activeSelf(), !oneOpponent) << "opponent " << k + 1;
  // The label counts the player too: one opponent gives 2, four give 5.
  EXPECT_EQ(p.racers->text, oneOpponent ? "2" : "5");
  EXPECT_EQ(p.pause->TotalOpponentsNumber, oneOpponent ? 2 : 5);

  const bool countdown = row.kind == RaceKind::TimeTrial || row.kind == RaceKind::Elimination;
  EXPECT_EQ(p.pause->timeroff, countdown);
  EXPECT_FLOAT_EQ(p.pause->totalTime, countdown ? 90.0f : 0.0f);

  // Only the shown route's finish can be the one the search finds, and only Elimination hides it.
  SceneObject* shownFinish = p.finish[listIndex(row.routeList)][row.entry];
  EXPECT_EQ(shownFinish->activeSelf(), row.kind != RaceKind::Elimination);
  // The other finishes must keep their own active flag, which shows that the set-up touched no
  // finish but the one on the chosen route.
  for (int g = 0; g < 4; ++g)
    for (int v = 0; v < 4; ++v)
      if (p.finish[g][v] != shownFinish) {
        EXPECT_TRUE(p.finish[g][v]->activeSelf());
      }

  // One frame on, the clock has moved in its direction.
  r.frames(1);
  // One frame takes a countdown to about 89.98, which still rounds to 01:30, so the label cannot
  // show the direction. The comparisons of totalTime below do.
  EXPECT_EQ(p.timer->text, countdown ? "01:30" : "00:00");
  if (countdown) {
    EXPECT_LT(p.pause->totalTime, 90.0f);
  } else {
    EXPECT_GT(p.pause->totalTime, 0.0f);
  }
}

// GoogleTest needs unique names made of letters, digits and underscores, so a level may appear
// once in the table and must not be negative.
INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::ValuesIn(kLevelTable),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// A few rows written out by hand, independent of the table the game reads.
TEST(PauseSetup, HandPickedRows) {
  struct Case {
    int level;
    int env;
    bool night;
    int group, entry;
    const char* racers;
    bool countdown, finishHidden;
  };
  const Case cases[] = {
      {3, 0, false, 0, 1, "2", false, false},   // one against one
      {4, 1, true, 0, 2, "5", false, false},    // the only night environment
      {7, 0, false, 0, 3, "5", true, true},     // elimination
      {9, 2, false, 2, 3, "5", true, false},    // time trial keeps its finish
      {16, 0, true, 0, 3, "5", false, false},   // day world under the night sky
      {48, 2, false, 3, 2, "5", true, true},
  };
  for (const auto& c : cases) {
    // Adds the level to failure messages, since one test body runs through all the rows.
    SCOPED_TRACE(c.level);
    RaceEngine r;
    r.prefs().setInt(keys::LevelNumber, c.level);
    r.load();
    auto& p = r.parts;
    EXPECT_TRUE(p.env[c.env]->activeSelf());
    EXPECT_EQ(r.engine.scene()->renderSettings.skybox, c.night ? p.night : p.sunny);
    // Asks for the whole hierarchy, so a shown variant under a hidden parent would fail here.
    EXPECT_TRUE(p.variant[c.group][c.entry]->activeInHierarchy());
    EXPECT_EQ(p.racers->text, c.racers);
    EXPECT_EQ(p.pause->timeroff, c.countdown);
    EXPECT_EQ(p.finish[c.group][c.entry]->activeSelf(), !c.finishHidden);
  }
}

class OutOfRange : public ::testing::TestWithParam<int> {};

TEST_P(OutOfRange, BuildsNothing) {
  RaceEngine r;
  // For 0 the key is left out, so this case covers a store without a level number.
  if (GetParam() != 0) r.prefs().setInt(keys::LevelNumber, GetParam());
  // The scene itself has opponent 2 on: the count is 1 plus what the scene shows.
  r.extra = [&](Scene&) { r.parts.opp[1]->setActive(true); };
  r.load();
  auto& p = r.parts;
  for (auto* e : p.env) EXPECT_FALSE(e->activeSelf());
  // The sky must still be the scene's own, neither of the two that the set-up can choose.
  EXPECT_EQ(r.engine.scene()->renderSettings.skybox, p.sceneSky);
  for (int g = 0; g < 4; ++g) {
    EXPECT_FALSE(p.group[g]->activeSelf());
    for (auto* v : p.variant[g]) EXPECT_FALSE(v->activeSelf());
  }
  EXPECT_FALSE(p.opp[0]->activeSelf());
  EXPECT_TRUE(p.opp[1]->activeSelf());
  EXPECT_EQ(p.racers->text, "2");
  EXPECT_FALSE(p.pause->timeroff);
  // Neither a countdown nor its 90 seconds may appear when no row applies.
  EXPECT_FLOAT_EQ(p.pause->totalTime, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Levels, OutOfRange, ::testing::Values(0, 51, -1));

TEST(PauseSetup, SoundMusicAndSchemeFromTheStore) {
  struct Case {
    int sound, music, control;
    bool audioPaused, musicShown;
    int scheme;
  };
  // Sound and music run in opposite senses: a stored 1 for Sound pauses the audio, while a stored
  // 1 for Music shows the music object.
  const Case cases[] = {{0, 0, 0, false, false, 0}, {1, 1, 2, true, true, 2}, {0, 1, 3, false, true, 3}};
  for (const auto& c : cases) {
    RaceEngine r;
    // Starts from the opposite state, so the set-up has to write the flag whether the result is
    // true or false.
    r.engine.audioPaused = !c.audioPaused;
    r.prefs().setInt(keys::LevelNumber, 1);
    r.prefs().setInt(keys::Sound, c.sound);
    r.prefs().setInt(keys::Music, c.music);
    r.prefs().setInt(keys::controlN, c.control);
    r.load();
    EXPECT_EQ(r.engine.audioPaused, c.audioPaused);
    EXPECT_EQ(r.parts.music->activeSelf(), c.musicShown);
    EXPECT_EQ(r.parts.rmb->scheme(), c.scheme);
    // The loading screen is still up straight after the load; it goes away a fraction of a second
    // into the race.
    EXPECT_TRUE(r.parts.loading->enabled);
  }
}

TEST(PauseSetup, ControlNumberOutOfRangeIsStoredButSelectsNothing) {
  RaceEngine r;
  r.prefs().setInt(keys::controlN, 2);
  r.load();
  // Confirms the starting scheme, since the last check means something only if 2 was selected
  // before.
  ASSERT_EQ(r.parts.rmb->scheme(), 2);
  r.parts.pause->ControlerNumber(9);
  EXPECT_EQ(r.prefs().getInt(keys::controlN), 9);
  EXPECT_EQ(r.parts.rmb->scheme(), 2);
}

TEST(PauseSetup, FirstRaceShowsInstructionsLaterRacesTheCounter) {
  RaceEngine r;
  r.prefs().setInt(keys::LevelNumber, 1);
  r.load();
  // A reference, so after the second load() it shows the new scene's objects and not the old ones.
  auto& p = r.parts;
  r.runFor(0.15f);
  EXPECT_TRUE(p.loading->enabled);
  EXPECT_FALSE(p.instructions->activeSelf());
  // The loading screen goes between 0.15 and 0.25 seconds of game time, and these two waits stop
  // on either side of that.
  r.runFor(0.1f);
  EXPECT_FALSE(p.loading->enabled);
  // This stored mark is what sends the next race down the other path, with the counter in place of
  // the card.
  EXPECT_EQ(r.prefs().getInt(keys::gameplaystart), 1);
  EXPECT_TRUE(p.instructions->activeSelf());
  EXPECT_TRUE(p.transparent->activeSelf());
  EXPECT_FALSE(p.counter->activeSelf());
  for (auto* q : p.quads) EXPECT_FALSE(q->activeSelf());

  r.load();  // the next race
  r.runFor(0.25f);
  EXPECT_FALSE(p.instructions->activeSelf());
  EXPECT_FALSE(p.transparent->activeSelf());
  EXPECT_TRUE(p.counter->activeSelf());
  for (auto* q : p.quads) EXPECT_TRUE(q->activeSelf());
}

TEST(PauseSetup, OpponentsReleasedAtFourSecondsHiddenOnesHeld) {
  RaceEngine r;
  VehicleController* vc[4] = {};
  // Runs while the scene is loaded and after parts.opp is filled, so the controllers are there
  // from the start of the race.
  r.extra = [&](Scene&) {
    for (int k = 0; k < 4; ++k) vc[k] = &r.parts.opp[k]->add<VehicleController>();
  };
  r.prefs().setInt(keys::LevelNumber, 3);  // one against one
  r.load();
  // The release is due at four seconds, and the checks fall at about 3.9 and 4.1.
  r.runFor(3.9f);
  for (auto* v : vc) EXPECT_FALSE(v->canControl);
  r.runFor(0.2f);
  EXPECT_TRUE(vc[0]->canControl);
  // Opponents 2 to 4 are hidden in a race of one against one, and the release must pass them by.
  for (int k = 1; k < 4; ++k) EXPECT_FALSE(vc[k]->canControl);
}

TEST(PauseSetup, PausingBeforeTheReleaseHoldsTheOpponents) {
  RaceEngine r;
  VehicleController* vc = nullptr;
  r.extra = [&](Scene&) { vc = &r.parts.opp[0]->add<VehicleController>(); };
  r.prefs().setInt(keys::LevelNumber, 1);
  r.load();
  r.runFor(2.0f);
  r.parts.pause->PauseBtn();
  r.frames(60 * 10);  // ten real seconds paused: 0.01 s of game time
  EXPECT_FALSE(vc->canControl);
  r.parts.pause->ResumeBtn();
  // The release counts game time: 2.0 before the pause, 0.01 during it and 2.1 now make 4.11, just
  // past the four seconds.
  r.runFor(2.1f);
  EXPECT_TRUE(vc->canControl);
}

}  // namespace
}  // namespace dr

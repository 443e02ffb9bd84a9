/*
 * Tests the race clock, its outcomes and the pause buttons by driving Pause inside a test race.
 * The tests call Pause's methods directly or step frames, then read the labels, the time scale,
 * the stored preferences and the scene name. Preferences written before load() shape the set-up;
 * those written after it stand for what happens during the race. Clock outcomes and the change to
 * "Ending" come with a delay, so game time has to be advanced before they can be seen.
 */
#include <gtest/gtest.h>

#include "race_test_scene.h"
#include "state/keys.h"
#include "state/static_flags.h"

namespace dr {
namespace {

using test::RaceEngine;

TEST(PauseClock, LabelRounding) {
  struct Case {
    float seconds;
    const char* label;
  };
  // Seconds are rounded to a whole number before they are split into minutes, and a tie goes to
  // the even number: 0.5 gives 0, 1.5 and 2.5 both give 2, and 59.5 gives 60, which reads 01:00.
  const Case cases[] = {{59.4f, "00:59"}, {59.5f, "01:00"}, {0.5f, "00:00"}, {1.5f, "00:02"}, {2.5f, "00:02"},
                        {119.6f, "02:00"}, {90.0f, "01:30"}, {299.0f, "04:59"}, {725.0f, "12:05"}};
  RaceEngine r;
  r.load();
  for (const auto& c : cases) {
    r.parts.pause->UpdateLevelTimer(c.seconds);
    EXPECT_EQ(r.parts.timer->text, c.label) << c.seconds;
  }
}

struct OutcomeCase {
  bool countdown;
  float clock;
  int playerPosition;
  // Whether the clock decides the race in this row.
  bool fires;
  // The result is judged only in rows where `fires` is true.
  bool wins;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << (c.countdown ? "countdown" : "count-up") << " clock " << c.clock << ", place " << c.playerPosition; }

class ClockOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(ClockOutcome, DecidesOnceByTheStoredPlace) {
  const auto c = GetParam();
  RaceEngine r;
  r.prefs().setInt(keys::LevelNumber, 5);
  r.load();
  r.prefs().setInt(keys::PlayerPosition, c.playerPosition);  // as a checkpoint places the player
  Pause& p = *r.parts.pause;
  p.timeroff = c.countdown;
  p.totalTime = c.clock;
  // Starts from the opposite result, so the check further down proves that the outcome wrote the
  // flag.
  PlayerFlags::winlose = c.wins ? 0 : 1;
  p.UpdateLevelTimer(p.totalTime);
  EXPECT_EQ(p.Ads, c.fires);
  EXPECT_EQ(r.parts.timesText->activeSelf(), c.fires);
  // Without a decision nothing is scheduled, so the timed part below does not apply.
  if (!c.fires) return;
  EXPECT_EQ(r.parts.timer->text, "00:00");
  p.UpdateLevelTimer(42.0f);
  EXPECT_EQ(r.parts.timer->text, "00:00") << "the label stays once decided";

  // Stop the clock's own progress from mattering: only the scheduled outcome runs now.
  p.timeroff = false;
  p.totalTime = 0.0f;
  // Read just before time runs, so that the difference covers only the wait and the outcome.
  const int32_t coins = r.prefs().getInt(keys::coins);
  // The outcome is due two seconds after the decision: 1.99 is just before it, and 0.05 more is
  // just after.
  r.runFor(1.99f);
  EXPECT_FALSE(r.parts.loading->enabled);
  r.runFor(0.05f);
  EXPECT_TRUE(r.parts.loading->enabled);
  EXPECT_EQ(PlayerFlags::winlose, c.wins ? 1 : 0);
  EXPECT_EQ(r.prefs().getInt(keys::LevelNumber), c.wins ? 6 : 5);
  // A win pays 500. The race also pays about one coin per second, so the two seconds of waiting
  // may add up to two more.
  EXPECT_GE(r.prefs().getInt(keys::coins) - coins, c.wins ? 500 : 0);
  EXPECT_LE(r.prefs().getInt(keys::coins) - coins, c.wins ? 502 : 2);
  EXPECT_EQ(r.engine.sceneName(), "Race");
  // The scene changes about two seconds after the outcome, four after the decision: at about 3.94
  // the race is still there, at about 4.14 it is gone.
  r.runFor(1.9f);
  EXPECT_EQ(r.engine.sceneName(), "Race");
  r.runFor(0.2f);
  EXPECT_EQ(r.engine.sceneName(), "Ending");
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ClockOutcome,
    ::testing::Values(OutcomeCase{true, 0.0f, 1, false, false},      // exactly zero: not yet
                      OutcomeCase{true, -0.001f, 1, true, true},     // first place wins
                      OutcomeCase{true, -0.001f, 2, true, false},
                      OutcomeCase{true, -0.001f, 0, true, false},    // never placed: lost
                      OutcomeCase{false, 300.0f, 1, false, false},   // exactly 300: not yet
                      OutcomeCase{false, 300.01f, 1, true, false},   // past 300 loses, even first
                      OutcomeCase{false, 300.01f, 4, true, false},
                      OutcomeCase{true, 300.01f, 1, false, false},   // a countdown never times out up
                      OutcomeCase{false, -5.0f, 2, false, false}));  // nor a count-up down

TEST(PauseClock, CountdownFromNinetyEndsInEndingFourSecondsLater) {
  RaceEngine r;
  r.prefs().setInt(keys::LevelNumber, 9);  // time trial
  r.load();
  r.prefs().setInt(keys::PlayerPosition, 1);  // as a checkpoint places the player
  Pause& p = *r.parts.pause;
  r.frames(1);
  // After one frame the clock stands at about 89.98, which rounds back to 90.
  EXPECT_EQ(r.parts.timer->text, "01:30");
  while (!p.Ads) r.frames(1);
  const float decidedAt = r.engine.scene()->time();
  EXPECT_NEAR(decidedAt, 90.0f, 0.05f);
  EXPECT_EQ(r.parts.timer->text, "00:00");
  EXPECT_TRUE(r.parts.timesText->activeSelf());
  while (r.engine.sceneName() == "Race") r.frames(1);
  // The race scene has been replaced by now, so only the static flag and the store are read from
  // here on.
  EXPECT_EQ(PlayerFlags::winlose, 1);
  EXPECT_EQ(r.prefs().getInt(keys::LevelNumber), 10);
}

TEST(PauseClock, WinRuleStopsAtThirty) {
  struct Case {
    int level, expectLevel, coinGain;
  };
  // Below 30 a win adds one level and 500 coins. From 30 on it changes neither, though the flag is
  // still set and the loading screen still appears.
  for (const Case c : {Case{29, 30, 500}, Case{30, 30, 0}, Case{31, 31, 0}, Case{0, 1, 500}}) {
    RaceEngine r;
    r.load();
    // Written after load(), so these levels reach Win without deciding how the scene is built.
    r.prefs().setInt(keys::LevelNumber, c.level);
    r.prefs().setInt(keys::coins, 100);
    PlayerFlags::winlose = 0;
    r.parts.pause->Win();
    EXPECT_EQ(r.prefs().getInt(keys::LevelNumber), c.expectLevel);
    EXPECT_EQ(r.prefs().getInt(keys::coins), 100 + c.coinGain);
    EXPECT_EQ(PlayerFlags::winlose, 1);
    EXPECT_TRUE(r.parts.loading->enabled);
  }
}

TEST(PauseClock, LoseKeepsLevelAndCoins) {
  RaceEngine r;
  r.load();
  r.prefs().setInt(keys::LevelNumber, 12);
  r.prefs().setInt(keys::coins, 7);
  // Starts as a win, so Lose has to clear it.
  PlayerFlags::winlose = 1;
  r.parts.pause->Lose();
  EXPECT_EQ(PlayerFlags::winlose, 0);
  EXPECT_EQ(r.prefs().getInt(keys::LevelNumber), 12);
  // Read before any frame runs, so the coin trickle cannot add to the count.
  EXPECT_EQ(r.prefs().getInt(keys::coins), 7);
  // Lose is called directly here, without the clock's own two-second wait, so about two seconds
  // are enough to reach "Ending".
  r.runFor(2.05f);
  EXPECT_EQ(r.engine.sceneName(), "Ending");
}

TEST(PauseClock, CoinTrickle) {
  RaceEngine r;
  r.prefs().setInt(keys::gameplaystart, 1);  // a later race: the first one waits on its card
  r.load();
  // Ten seconds of play. The bounds allow nine coins as well as ten, because the accumulator drops
  // its remainder at a payment and summed frame times are not exact.
  r.frames(60 * 10);
  const int32_t coins = r.prefs().getInt(keys::coins);
  EXPECT_GE(coins, 9);
  EXPECT_LE(coins, 10);

  // An accumulator that reaches 1.7 in one frame pays one coin and drops the rest.
  r.parts.pause->StartTime = 1.5f;
  r.frames(1, 0.2f);
  EXPECT_EQ(r.prefs().getInt(keys::coins), coins + 1);
  EXPECT_FLOAT_EQ(r.parts.pause->StartTime, 0.0f);

  // Paused, ten real seconds earn nothing.
  r.parts.pause->PauseBtn();
  // At a time scale of 0.001 these 600 frames add about 0.01 to the accumulator, far from a coin.
  r.frames(60 * 10);
  EXPECT_EQ(r.prefs().getInt(keys::coins), coins + 1);
}

TEST(PauseButtons, PauseResumeAndBackKey) {
  RaceEngine r;
  r.load();
  Pause& p = *r.parts.pause;
  p.PauseBtn();
  EXPECT_FLOAT_EQ(r.engine.timeScale, 0.001f);
  EXPECT_FALSE(r.parts.pauseSetting->activeSelf()) << "the button's wiring shows the panel, not PauseBtn";
  p.ResumeBtn();
  EXPECT_FLOAT_EQ(r.engine.timeScale, 1.0f);

  r.engine.input().setHeld(Key::Escape, true);
  r.frames(1);
  EXPECT_TRUE(r.parts.pauseSetting->activeSelf());
  EXPECT_FLOAT_EQ(r.engine.timeScale, 0.001f);
  // Held on: every frame puts the pause back, even after a resume.
  p.ResumeBtn();
  r.frames(1);
  EXPECT_FLOAT_EQ(r.engine.timeScale, 0.001f);
  // The key has to be released before the resume, or the next frame would pause the race again.
  r.engine.input().setHeld(Key::Escape, false);
  p.ResumeBtn();
  r.frames(1);
  EXPECT_FLOAT_EQ(r.engine.timeScale, 1.0f);
  EXPECT_TRUE(r.parts.pauseSetting->activeSelf()) << "resume changes only the time scale";
}

TEST(PauseButtons, RestartFromPauseStartsAtFullSpeed) {
  for (bool two : {false, true}) {
    RaceEngine r;
    r.load();
    r.parts.pause->PauseBtn();
    // The scene is called "Race" before and after a restart, so the load counter is what proves
    // that it was loaded anew.
    auto loads = r.engine.sceneLoads();
    if (two) r.parts.pause->RestartTwoBtn();
    else r.parts.pause->RestartBtn();
    r.frames(1);
    EXPECT_EQ(r.engine.sceneLoads(), loads + 1);
    EXPECT_EQ(r.engine.sceneName(), "Race");
    EXPECT_FLOAT_EQ(r.engine.timeScale, 1.0f);
  }
}

TEST(PauseButtons, MenuLoadsMenu) {
  RaceEngine r;
  r.load();
  r.parts.pause->MenuBtn();
  r.frames(1);
  EXPECT_EQ(r.engine.sceneName(), "Menu");
}

TEST(PauseButtons, ControlGameplyCycle) {
  struct Case {
    // Empty leaves the store as the set-up wrote it.
    std::optional<int> stored;
    int expectStored;
    // Empty means that the scheme chosen before the call must still be selected.
    std::optional<int> expectScheme;
  };
  // The stored number goes up by one and 3 wraps to 0. A 7 lies outside the cycle, so it stays
  // stored and selects nothing.
  const Case cases[] = {{std::nullopt, 1, 1}, {0, 1, 1}, {1, 2, 2}, {2, 3, 3}, {3, 0, 0}, {7, 7, std::nullopt}};
  for (const auto& c : cases) {
    RaceEngine r;
    r.load();
    r.parts.rmb->selectScheme(2);
    // Absent at the scene's start: the set-up stores it back as 0.
    if (c.stored) r.prefs().setInt(keys::controlN, *c.stored);
    r.parts.pause->ControlGameply();
    EXPECT_EQ(r.prefs().getInt(keys::controlN), c.expectStored);
    EXPECT_EQ(r.parts.rmb->scheme(), c.expectScheme.value_or(2));
  }
}

}  // namespace
}  // namespace dr

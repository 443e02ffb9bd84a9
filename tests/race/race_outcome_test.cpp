/*
 * Plays one race in which both the clock and the finish trigger can give a result, and checks that
 * the later one changes nothing. A test stores the level, loads the scene, sets the player's
 * place, then makes one decider act and fires the other before the scene changes. What the first
 * one left behind is the evidence: the panels, the label, the stored level number and
 * PlayerFlags::winlose.
 */
#include <gtest/gtest.h>

#include "race/player.h"
#include "race_test_scene.h"
#include "state/keys.h"
#include "state/static_flags.h"
#include "vehicle/chase_camera.h"

namespace dr {
namespace {

// The race controller's scene with a player vehicle and a finish: the clock and the finish can
// both try to decide the race.
struct TwoDeciders : test::RaceEngine {
  SceneObject* vehicle = nullptr;
  SceneObject* finish = nullptr;
  SceneObject* winTxt = nullptr;
  SceneObject* failTxt = nullptr;
  ChaseCamera* camera = nullptr;

  TwoDeciders() {
    // Stored here and run when load() builds the scene, so the pointers above stay null until
    // then.
    extra = [this](Scene& s) {
      camera = &s.create("ChaseCam").add<ChaseCamera>();
      winTxt = &test::hidden(s, "WinTxt");
      failTxt = &test::hidden(s, "FailTxt");
      finish = &s.create("FinishTrigger");
      finish->tag = "Finish";
      vehicle = &s.create("PlayerQuad1");
      vehicle->tag = "Player";
      auto& p = vehicle->add<Player>();
      p.ChaseCamera = camera;
      p.WinTxt = winTxt;
      p.FailTxt = failTxt;
    };
  }
  void cross() { engine.scene()->sendTriggerEnter(*finish, *vehicle); }
};

TEST(OneRaceOneOutcome, ClockFirstThenFinishIsIgnored) {
  TwoDeciders r;
  r.prefs().setInt(keys::LevelNumber, 9);  // time trial
  r.load();
  r.prefs().setInt(keys::PlayerPosition, 1);  // as a checkpoint places the player
  r.frames(1);
  // One frame lasts about 0.0167 s, so a remainder of 0.001 s takes the countdown past zero on the
  // next frame.
  r.parts.pause->totalTime = 0.001f;
  r.frames(1);
  ASSERT_TRUE(r.parts.pause->Ads);
  ASSERT_TRUE(r.parts.timesText->activeSelf());

  r.runFor(1.0f);
  r.cross();
  EXPECT_TRUE(r.vehicle->get<Player>()->Ads) << "the finish's own guard is still set";
  EXPECT_FALSE(r.winTxt->activeSelf());
  EXPECT_TRUE(r.camera->enabled);

  while (r.engine.sceneName() == "Race") r.frames(1);
  // From 9 to 10 is one step; a second win would have left 11.
  EXPECT_EQ(r.prefs().getInt(keys::LevelNumber), 10) << "the win rule applied once";
  EXPECT_EQ(PlayerFlags::winlose, 1);
}

TEST(OneRaceOneOutcome, ClockWinIsNotOverturnedByALateFinishInSecond) {
  TwoDeciders r;
  r.prefs().setInt(keys::LevelNumber, 20);
  r.load();
  r.prefs().setInt(keys::PlayerPosition, 1);  // as a checkpoint places the player
  r.frames(1);
  r.parts.pause->totalTime = 0.001f;
  r.frames(1);
  r.runFor(0.5f);
  // A finish that still counted would now read third place and could turn the clock's win into a
  // loss.
  r.prefs().setInt(keys::PlayerPosition, 3);
  r.cross();
  EXPECT_FALSE(r.failTxt->activeSelf());
  while (r.engine.sceneName() == "Race") r.frames(1);
  EXPECT_EQ(PlayerFlags::winlose, 1);
  EXPECT_EQ(r.prefs().getInt(keys::LevelNumber), 21);
}

TEST(OneRaceOneOutcome, FinishFirstThenClockIsIgnored) {
  for (int level : {1, 9}) {  // count-up passing 300, countdown passing zero
    SCOPED_TRACE(level);
    TwoDeciders r;
    r.prefs().setInt(keys::LevelNumber, level);
    r.load();
    r.prefs().setInt(keys::PlayerPosition, 1);  // as a checkpoint places the player
    r.frames(1);
    r.cross();
    ASSERT_TRUE(r.winTxt->activeSelf());
    const std::string shown = r.parts.timer->text;
    // Level 1 counts up: 299.99 plus one frame of about 0.0167 is just over 300.
    r.parts.pause->totalTime = level == 1 ? 299.99f : 0.001f;
    r.frames(2);
    EXPECT_TRUE(r.parts.pause->Ads) << "the clock's own guard is still set";
    EXPECT_FALSE(r.parts.timesText->activeSelf());
    EXPECT_EQ(r.parts.timer->text, shown) << "no time-up on the label either";
    while (r.prefs().getInt(keys::LevelNumber) == level) r.frames(1);
    EXPECT_FALSE(r.parts.loading->enabled) << "the finish's outcome shows no loading panel";
    // The loop above ends as soon as the stored level changes; the scene switch takes one more
    // frame.
    r.frames(1);
    EXPECT_EQ(r.engine.sceneName(), "Ending");
    EXPECT_EQ(PlayerFlags::winlose, 1);
    EXPECT_EQ(r.prefs().getInt(keys::LevelNumber), level + 1);
  }
}

}  // namespace
}  // namespace dr

/*
 * Checks the places given out at a checkpoint and the places and times recorded at a finish line.
 * StandingsScene puts both into one scene with racers told apart by tag, and crossings are trigger
 * events sent by hand. Results are read from the stored prefs. Checkpoint and finish write the
 * same place keys, so each test sends racers through only one of them. load() has to come before
 * any crossing, because it builds the racers and runs the first frame, which clears the stored
 * times.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/engine.h"
#include "engine/ui.h"
#include "opponents/checkpoint_kadrel.h"
#include "opponents/finish_line_kadrel.h"
#include "state/keys.h"

namespace dr {
namespace {

// A checkpoint and a finish line with the five racers and one stranger.
struct StandingsScene {
  Engine engine;
  Checkpoint_Kadrel* checkpoint = nullptr;
  FinishLine_Kadrel* finishLine = nullptr;
  TextLabel* label = nullptr;
  // Keyed by tag and filled while the scene is built; at() throws for an unknown tag or before
  // load().
  std::map<std::string, SceneObject*> racers;

  StandingsScene() {
    engine.registerScene("Race", [this](Scene& s) {
      label = &s.create("CarPosition").add<TextLabel>();
      SceneObject& cp = s.create("Checkpoint");
      checkpoint = &cp.add<Checkpoint_Kadrel>();
      checkpoint->CarPosition = label;
      finishLine = &s.create("FinishLine").add<FinishLine_Kadrel>();
      for (const char* tag : {"Player", "AI1", "AI2", "AI3", "AI4", "Untagged"}) {
        SceneObject& o = s.create(std::string("racer_") + tag);
        o.tag = tag;
        racers[tag] = &o;
      }
    });
  }
  void load() {
    engine.loadSceneNow("Race");
    engine.runFrame(1.0f / 60.0f);
  }
  Prefs& prefs() { return engine.prefs(); }
  void atCheckpoint(const std::string& tag) {
    engine.scene()->sendTriggerEnter(checkpoint->object(), *racers.at(tag));
  }
  void atFinish(const std::string& tag) { engine.scene()->sendTriggerEnter(finishLine->object(), *racers.at(tag)); }
  int place(std::string_view key) { return prefs().getInt(key); }
};

TEST(Checkpoint_Kadrel, PlacesInCrossingOrderAndTheLabel) {
  // labelAfterEach needs one entry for each crossing in order.
  struct Case {
    std::vector<std::string> order;
    std::vector<std::string> labelAfterEach;
    int playerPlace;
  };
  const Case cases[] = {
      {{"Player"}, {"1"}, 1},
      {{"AI2", "AI1", "AI4", "Player"}, {"", "", "", "4"}, 4},
      // Four opponents ahead: "5" at once, and again when the player comes through.
      {{"AI1", "AI2", "AI3", "AI4", "Player"}, {"", "", "", "5", "5"}, 5},
      // Strangers and second crossings change nothing.
      {{"AI3", "Untagged", "AI3", "Player", "Player"}, {"", "", "", "2", "2"}, 2},
  };
  for (const auto& c : cases) {
    // A new scene for each case, so that the crossing count starts again.
    StandingsScene t;
    t.prefs().setInt(keys::PlayerPosition, 77);  // an earlier race's place
    t.load();
    for (std::size_t k = 0; k < c.order.size(); ++k) {
      t.atCheckpoint(c.order[k]);
      EXPECT_EQ(t.label->text, c.labelAfterEach[k]) << "after " << k;
    }
    EXPECT_EQ(t.place(keys::PlayerPosition), c.playerPlace);
  }
}

TEST(Checkpoint_Kadrel, OpponentPlacesAndFewerThanFourNeverShowFive) {
  StandingsScene t;
  t.load();
  for (const char* tag : {"AI4", "AI2", "AI1"}) t.atCheckpoint(tag);
  EXPECT_EQ(t.place(keys::A4Position), 1);
  EXPECT_EQ(t.place(keys::A2Position), 2);
  EXPECT_EQ(t.place(keys::A1Position), 3);
  // The label shows "5" without the player only when all four opponents are through, and AI3 is
  // still missing.
  EXPECT_EQ(t.label->text, "");
  // The flag numbers are not the AI numbers: Car1 and Car4 stay clear although AI1 and AI4 have
  // crossed.
  EXPECT_TRUE(t.checkpoint->Car5 && t.checkpoint->Car3 && t.checkpoint->Car2);
  EXPECT_FALSE(t.checkpoint->Car1 || t.checkpoint->Car4);
  EXPECT_EQ(t.checkpoint->i, 3);
  t.atCheckpoint("Player");
  EXPECT_FLOAT_EQ(t.prefs().getFloat(keys::playertime), 0.0f) << "the checkpoint writes no times";
}

TEST(Checkpoint_Kadrel, TwoCollidersOfOneRacerCountOnce) {
  StandingsScene t;
  t.load();
  // The engine delivers one event per collider.
  t.atCheckpoint("AI1");
  // If this counted again, AI1 would use up places 1 and 2 and the player would come third.
  t.atCheckpoint("AI1");
  t.atCheckpoint("Player");
  EXPECT_EQ(t.place(keys::PlayerPosition), 2);
}

TEST(FinishLine_Kadrel, FirstFrameClearsTimesThenRecordsPlacesAndTimes) {
  StandingsScene t;
  // Old times are stored first, so the zeros found after load() prove that the first frame cleared
  // them.
  for (auto key : {keys::playertime, keys::a1, keys::a2, keys::a3, keys::a4}) t.prefs().setFloat(key, 12.5f);
  t.prefs().setInt(keys::A3Position, 4);  // left from an earlier race
  t.load();
  for (auto key : {keys::playertime, keys::a1, keys::a2, keys::a3, keys::a4}) EXPECT_FLOAT_EQ(t.prefs().getFloat(key), 0.0f);

  while (t.finishLine->totalTime < 83.5f - 1e-4f) t.engine.runFrame(0.5f / 60.0f * 2.0f);
  // No frame runs between here and the crossings, so exactly this time must be stored.
  const float crossedAt = t.finishLine->totalTime;
  t.atFinish("AI2");
  t.atFinish("Player");
  // The repeated crossing uses up no place: AI1 is still third further down.
  t.atFinish("Player");
  EXPECT_EQ(t.place(keys::A2Position), 1);
  EXPECT_EQ(t.place(keys::PlayerPosition), 2);
  EXPECT_FLOAT_EQ(t.prefs().getFloat(keys::a2), crossedAt);
  // The loop can overshoot 83.5 by almost one frame, about 0.017 s, which the tolerance of 0.02
  // covers.
  EXPECT_NEAR(t.prefs().getFloat(keys::playertime), 83.5f, 0.02f);
  // AI3 never crosses, so its time stays cleared while its old place remains.
  EXPECT_FLOAT_EQ(t.prefs().getFloat(keys::a3), 0.0f);
  EXPECT_EQ(t.place(keys::A3Position), 4) << "places are never cleared";

  // It keeps counting after the player is through.
  t.engine.runFrame(1.0f / 60.0f);
  t.atFinish("AI1");
  EXPECT_EQ(t.place(keys::A1Position), 3);
  EXPECT_GT(t.prefs().getFloat(keys::a1), crossedAt);
}

TEST(FinishLine_Kadrel, PausedTimeBarelyCounts) {
  StandingsScene t;
  t.load();
  const float before = t.finishLine->totalTime;
  // The clock adds scaled time: 600 frames of 1/60 s are ten seconds, which at 0.001 count as 0.01
  // s.
  t.engine.timeScale = 0.001f;
  for (int k = 0; k < 600; ++k) t.engine.runFrame(1.0f / 60.0f);  // ten real seconds
  EXPECT_NEAR(t.finishLine->totalTime - before, 0.01f, 1e-4f);
  t.atFinish("AI4");
  // The stored time comes from the same scaled clock, so the pause adds only 0.01 s here too.
  EXPECT_NEAR(t.prefs().getFloat(keys::a4), before + 0.01f, 1e-4f);
  t.engine.timeScale = 1.0f;
}

// Builds its own engine, because the finish line in StandingsScene is active.
TEST(FinishLine_Kadrel, AHiddenFinishNeitherClearsNorWrites) {
  Engine engine;
  engine.prefs().setFloat(keys::a1, 55.0f);
  engine.registerScene("Race", [](Scene& s) {
    SceneObject& f = s.create("FinishLine");
    f.add<FinishLine_Kadrel>();
    // Hidden while the scene is still being built, so the start-up that clears the times does not
    // run, not even in the first frame.
    f.setActive(false);
  });
  engine.loadSceneNow("Race");
  for (int k = 0; k < 10; ++k) engine.runFrame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(engine.prefs().getFloat(keys::a1), 55.0f);
}

}  // namespace
}  // namespace dr

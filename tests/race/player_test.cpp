/*
 * Tests how a finish crossing decides the race, how coins are picked up and which vehicle a race
 * starts with. PlayerScene and SpawnScene build small "Race" scenes and keep pointers to the
 * objects in them; the tests fill the store, load the scene and send trigger events by hand. A
 * crossing reads the stored place, shows a notice at once and applies the result about two seconds
 * later, so time must run between the two checks. The winlose flag is static and outlives a scene,
 * which is why several tests give it a known value first.
 */
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "opponents/finish_line_kadrel.h"
#include "race/player.h"
#include "race/race_outcome.h"
#include "race/spawn_truck.h"
#include "state/keys.h"
#include "vehicle/chase_camera.h"

namespace dr {
namespace {

// A player vehicle, a finish, a coin and the notices; `withFinishLine` puts the finish line's
// place recorder on the finish as the game's scene does.
struct PlayerScene {
  Engine engine;
  // Null until the "Race" scene is built. After the change to "Ending" the tests no longer follow
  // these pointers.
  Player* player = nullptr;
  SceneObject* vehicle = nullptr;
  SceneObject* finish = nullptr;
  SceneObject* coin = nullptr;
  SceneObject* winTxt = nullptr;
  SceneObject* failTxt = nullptr;
  ChaseCamera* camera = nullptr;
  AudioSource* coinAud = nullptr;
  // Must be set before load(), because the scene builder reads it.
  bool withFinishLine = false;

  PlayerScene() {
    // Holds `this`, so a PlayerScene must stay where it was constructed.
    engine.registerScene("Race", [this](Scene& s) {
      s.create("Outcome").add<RaceOutcome>();
      camera = &s.create("ChaseCam").add<ChaseCamera>();
      winTxt = &s.create("WinTxt");
      winTxt->setActive(false);
      failTxt = &s.create("FailTxt");
      failTxt->setActive(false);
      finish = &s.create("FinishLine");
      finish->tag = "Finish";
      if (withFinishLine) finish->add<FinishLine_Kadrel>();
      coin = &s.create("Coin");
      coin->tag = "coin";
      vehicle = &s.create("PlayerQuad1");
      vehicle->tag = "Player";
      coinAud = &s.create("CoinAud", vehicle).add<AudioSource>();
      player = &vehicle->add<Player>();
      player->ChaseCamera = camera;
      player->WinTxt = winTxt;
      player->FailTxt = failTxt;
      player->CoinAud = coinAud;
    });
    // An empty scene, so that the change at the end of a race has somewhere to go.
    engine.registerScene("Ending", [](Scene&) {});
  }
  // Includes the first frame, which clears winlose. A test that wants another value must therefore
  // set it after this call.
  void load() {
    engine.loadSceneNow("Race");
    engine.runFrame(1.0f / 60.0f);
  }
  // Ends early when the race is left, because the engine then runs another scene, whose time says
  // nothing about `until`.
  void runFor(float s) {
    const float until = engine.scene()->time() + s;
    while (engine.sceneName() == "Race" && engine.scene()->time() < until) engine.runFrame(1.0f / 60.0f);
  }
  Prefs& prefs() { return engine.prefs(); }
  // Sends the event directly, without moving the vehicle, so a crossing takes effect between two
  // frames.
  void cross(SceneObject& trigger) { engine.scene()->sendTriggerEnter(trigger, *vehicle); }
};

TEST(Player, FirstFrameClearsTheResult) {
  PlayerScene t;
  PlayerFlags::winlose = 1;
  t.engine.loadSceneNow("Race");
  EXPECT_EQ(Player::winlose, 1) << "until the first frame the last race's result stands";
  t.engine.runFrame(1.0f / 60.0f);
  EXPECT_EQ(Player::winlose, 0);
}

TEST(Player, FinishFirstWinsTwoSecondsLater) {
  PlayerScene t;
  t.prefs().setInt(keys::LevelNumber, 12);
  t.prefs().setInt(keys::coins, 40);
  t.load();
  // Written after load(), as a place gained during the race would be.
  t.prefs().setInt(keys::PlayerPosition, 1);
  t.cross(*t.finish);
  EXPECT_TRUE(t.winTxt->activeSelf());
  EXPECT_FALSE(t.failTxt->activeSelf());
  EXPECT_FALSE(t.camera->enabled);
  // The result is due two seconds after the crossing: at 1.95 the level is unchanged, and at 2.05
  // it has gone up.
  t.runFor(1.95f);
  EXPECT_EQ(t.prefs().getInt(keys::LevelNumber), 12);
  t.runFor(0.1f);
  EXPECT_EQ(t.prefs().getInt(keys::LevelNumber), 13);
  EXPECT_EQ(t.prefs().getInt(keys::coins), 540);
  EXPECT_EQ(Player::winlose, 1);
  // The scene change needs this further frame after the result has been applied.
  t.engine.runFrame(1.0f / 60.0f);
  EXPECT_EQ(t.engine.sceneName(), "Ending");
}

TEST(Player, FinishElsewhereLoses) {
  // A 0 stands for a player who was never placed, which counts as a loss just like a place behind
  // the first.
  for (int place : {2, 5, 0}) {
    PlayerScene t;
    t.prefs().setInt(keys::LevelNumber, 12);
    t.load();
    t.prefs().setInt(keys::PlayerPosition, place);
    // Starts as a win, so the loss has to clear it.
    PlayerFlags::winlose = 1;
    t.cross(*t.finish);
    EXPECT_TRUE(t.failTxt->activeSelf());
    EXPECT_FALSE(t.winTxt->activeSelf());
    t.runFor(2.05f);
    EXPECT_EQ(Player::winlose, 0);
    EXPECT_EQ(t.prefs().getInt(keys::LevelNumber), 12);
    t.engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(t.engine.sceneName(), "Ending");
  }
}

TEST(Player, WinAtThirtyOnlySetsTheFlag) {
  PlayerScene t;
  t.prefs().setInt(keys::LevelNumber, 30);
  t.prefs().setInt(keys::coins, 3);
  t.load();
  t.player->Win();
  EXPECT_EQ(t.prefs().getInt(keys::LevelNumber), 30);
  EXPECT_EQ(t.prefs().getInt(keys::coins), 3);
  EXPECT_EQ(Player::winlose, 1);
}

TEST(Player, SecondFinishEntryChangesNothing) {
  PlayerScene t;
  t.prefs().setInt(keys::LevelNumber, 3);
  t.load();
  t.prefs().setInt(keys::PlayerPosition, 1);
  t.cross(*t.finish);
  t.runFor(1.0f);
  // A worse place on the second entry would bring up the fail notice if that entry were handled.
  t.prefs().setInt(keys::PlayerPosition, 4);
  t.cross(*t.finish);
  EXPECT_FALSE(t.failTxt->activeSelf());
  // Four seconds after the first entry and three after the second, so a second win would have been
  // applied by now and made the level 5.
  t.runFor(3.0f);
  EXPECT_EQ(t.prefs().getInt(keys::LevelNumber), 4) << "one win, applied once";
  EXPECT_EQ(Player::winlose, 1);
}

TEST(Player, CoinPickup) {
  for (int sound : {0, 1}) {
    PlayerScene t;
    t.prefs().setInt(keys::Sound, sound);
    t.prefs().setInt(keys::coins, 10);
    t.load();
    t.cross(*t.coin);
    EXPECT_FALSE(t.coin->activeSelf());
    EXPECT_EQ(t.prefs().getInt(keys::coins), 11);
    // A stored Sound of 0 means that sound is on. The coin is counted in both cases.
    EXPECT_EQ(t.coinAud->playCount(), sound == 0 ? 1u : 0u);
    t.cross(*t.coin);  // hidden: no second event reaches anyone
    EXPECT_EQ(t.prefs().getInt(keys::coins), 11);
  }
}

// The finish line hears the crossing before the vehicle does, so the player reads the place of
// this crossing rather than a stale one from the checkpoint or an earlier race.
TEST(Player, CrossingFirstWinsThroughTheFinishLine) {
  PlayerScene t;
  t.withFinishLine = true;
  t.prefs().setInt(keys::LevelNumber, 8);
  t.prefs().setInt(keys::PlayerPosition, 3);  // left by the checkpoint
  t.load();
  t.cross(*t.finish);
  // The finish line has replaced the stale 3, which would have lost the race.
  EXPECT_EQ(t.prefs().getInt(keys::PlayerPosition), 1);
  EXPECT_TRUE(t.winTxt->activeSelf());
  t.runFor(2.05f);
  EXPECT_EQ(Player::winlose, 1);
  EXPECT_EQ(t.prefs().getInt(keys::LevelNumber), 9);
}

TEST(Player, CrossingBehindAnOpponentLoses) {
  PlayerScene t;
  t.withFinishLine = true;
  // Had the player read this stale value, the race would count as won.
  t.prefs().setInt(keys::PlayerPosition, 1);  // left by the checkpoint
  t.load();
  SceneObject& opp = t.engine.scene()->create("OppQuad1");
  opp.tag = "AI1";
  // The opponent crosses first and takes place 1, so the player's own crossing is recorded as 2.
  t.engine.scene()->sendTriggerEnter(*t.finish, opp);
  t.cross(*t.finish);
  EXPECT_EQ(t.prefs().getInt(keys::PlayerPosition), 2);
  EXPECT_TRUE(t.failTxt->activeSelf());
}

struct SpawnScene {
  Engine engine;
  SceneObject* trucks[5] = {};
  SceneObject* start = nullptr;
  SpawnScene() {
    engine.registerScene("Race", [this](Scene& s) {
      for (int k = 0; k < 5; ++k) {
        trucks[k] = &s.create("PlayerQuad" + std::to_string(k + 1));
        // All five start hidden, so the one seen later was shown by SpawnTruck.
        trucks[k]->setActive(false);
        // Spread 100 apart and away from the start position, so a vehicle that was moved can be
        // told from one that was not.
        trucks[k]->localPosition = {100.0f * static_cast<float>(k), 0.0f, 0.0f};
      }
      start = &s.create("StartPosition");
      start->localPosition = {12.0f, 3.0f, -40.0f};
      start->localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
      auto& spawn = start->add<SpawnTruck>();
      // The order matters: the stored "player" number is an index into this list.
      spawn.Truck.assign(std::begin(trucks), std::end(trucks));
    });
  }
};

TEST(SpawnTruck, ShowsTheChosenVehicleOnTheStart) {
  // Without a stored choice the expected vehicle is 0.
  for (std::optional<int> chosen : {std::optional<int>{}, std::optional<int>{3}}) {
    SpawnScene t;
    if (chosen) t.engine.prefs().setInt(keys::player, *chosen);
    t.engine.loadSceneNow("Race");
    const int i = chosen.value_or(0);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(t.trucks[k]->activeSelf(), k == i) << k;
    EXPECT_EQ(t.trucks[i]->position(), t.start->position());
    // The dot product of two unit quaternions is 1 when they are the same, which tolerates
    // rounding better than comparing the components.
    EXPECT_FLOAT_EQ(glm::dot(t.trucks[i]->rotation(), t.start->rotation()), 1.0f);
    if (i != 0) {
      EXPECT_EQ(t.trucks[0]->position(), glm::vec3(0.0f)) << "the others stay put";
    }
  }
}

// The garage writes only 0 to 4; any other stored index (a damaged store) still gives a race
// with a vehicle, and the log says why it is vehicle 0.
TEST(SpawnTruck, AnIndexNamingNoVehicleDrivesVehicleZeroAndSaysSo) {
  struct Case {
    int32_t stored;
    int shown;
    int logLines;
  };
  std::vector<std::string> lines;
  Log::setSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
  // 4 and 0 are the ends of the valid range, and 5 and -1 are their neighbours outside it. The two
  // extremes would also expose an index that is used before it is checked.
  for (const Case c : {Case{4, 4, 0}, Case{0, 0, 0}, Case{5, 0, 1}, Case{-1, 0, 1}, Case{9, 0, 1},
                       Case{INT32_MIN, 0, 1}, Case{INT32_MAX, 0, 1}}) {
    SCOPED_TRACE(c.stored);
    // Emptied in each round, so the line count belongs to one case.
    lines.clear();
    SpawnScene t;
    t.engine.prefs().setInt(keys::player, c.stored);
    t.engine.loadSceneNow("Race");
    for (int k = 0; k < 5; ++k) EXPECT_EQ(t.trucks[k]->activeSelf(), k == c.shown) << k;
    EXPECT_EQ(t.trucks[c.shown]->position(), t.start->position());
    // Stops on a mismatch, because the check below reads the first line.
    ASSERT_EQ(static_cast<int>(lines.size()), c.logLines);
    if (c.logLines) {
      // The message must name the stored number and not the 0 used in its place: for 9 it contains
      // "player" is 9.
      EXPECT_NE(lines[0].find("\"player\" is " + std::to_string(c.stored)), std::string::npos) << lines[0];
    }
  }
  Log::setSink({});
}

}  // namespace
}  // namespace dr

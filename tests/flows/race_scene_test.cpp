#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/ui.h"
#include "opponents/kadrel_ai.h"
#include "opponents/player_position.h"
#include "race/driven_vehicle.h"
#include "race/pause.h"
#include "scenes/race_scene.h"
#include "state/keys.h"
#include "state/level_table.h"
#include "vehicle/ai_driver.h"
#include "vehicle/chase_camera.h"
#include "vehicle/vehicle_controller.h"

namespace dr {
namespace {

// The real "Race" scene, headless, with empty neighbours to load into.
struct RealRace {
  Engine engine;
  GameServices services;
  explicit RealRace(bool autopilot = false) {
    services.autopilot = autopilot;
    engine.registerScene("Race", [this](Scene& s) { buildRaceScene(s, services); });
    engine.registerScene("Menu", [](Scene&) {});
    engine.registerScene("Ending", [](Scene&) {});
  }
  Scene& scene() { return *engine.scene(); }
  SceneObject& obj(std::string_view path) {
    SceneObject* o = scene().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  Pause& pause() { return *obj(race_objects::kController).get<Pause>(); }
  void runFor(float s) {
    const float until = scene().time() + s;
    while (engine.sceneName() == "Race" && scene().time() < until) engine.runFrame(1.0f / 60.0f);
  }
  // Frames of wall time, for the spells in which the race is held.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(1.0f / 60.0f);
  }
  // Until the first race's instructions show.
  void untilInstructions() {
    for (int i = 0; i < 60 && !obj("InstructionPanel").activeInHierarchy(); ++i) engine.runFrame(1.0f / 60.0f);
    ASSERT_TRUE(obj("InstructionPanel").activeInHierarchy());
  }
};

struct LevelCase {
  int level;
  int vehicle;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level << ", vehicle " << c.vehicle; }

class RealRaceLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(RealRaceLevels, TheShownRouteCarriesTheRacers) {
  const auto c = GetParam();
  RealRace r;
  r.engine.prefs().setInt(keys::LevelNumber, c.level);
  r.engine.prefs().setInt(keys::player, c.vehicle);
  r.engine.prefs().setInt(keys::gameplaystart, 1);
  r.engine.loadSceneNow("Race");
  const LevelRow row = *levelRow(c.level);
  const std::string variant = std::string(routeListName(row.routeList)) + std::to_string(row.entry);
  SceneObject& route = r.obj(variant);
  ASSERT_TRUE(route.activeInHierarchy());

  // The chosen vehicle, alone, on the shown route's start.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(r.obj(race_objects::kPlayerVehicles[i]).activeSelf(), i == c.vehicle) << i;
  SceneObject& truck = r.obj(race_objects::kPlayerVehicles[c.vehicle]);
  SceneObject* start = route.findChild("StartPosition");
  ASSERT_NE(start, nullptr);
  EXPECT_LT(glm::length(truck.position() - start->position()), 0.01f);

  // Opponents on that route's markers, held until the release.
  const bool one = row.kind == RaceKind::OnevsOne;
  for (int k = 0; k < 4; ++k) {
    SceneObject& o = r.obj(race_objects::kOpponents[k]);
    EXPECT_EQ(o.activeSelf(), k == 0 || !one);
    SceneObject* marker = route.findChild("AIMarker" + std::to_string(k + 1));
    ASSERT_NE(marker, nullptr);
    EXPECT_LT(glm::length(o.position() - marker->position()), 0.01f) << k;
    EXPECT_FALSE(o.get<VehicleController>()->canControl);
  }

  // The live places follow the driven vehicle; the camera too.
  auto* positions = r.scene().findObjectOfType<Player_Position>();
  ASSERT_NE(positions, nullptr);
  EXPECT_EQ(positions->player1, truck.get<Kadrel_AI>());
  EXPECT_EQ(r.obj("ChaseCamera").get<ChaseCamera>()->target, &truck);

  EXPECT_EQ(r.obj("HUD/TotalOpponentstxt").get<TextLabel>()->text, one ? "2" : "5");
  SceneObject* finish = route.findChild("Finish");
  ASSERT_NE(finish, nullptr);
  EXPECT_EQ(finish->activeSelf(), row.kind != RaceKind::Elimination);

  // Released together at four seconds; the player's AI driver stays off without --autopilot.
  r.runFor(3.9f);
  EXPECT_FALSE(truck.get<VehicleController>()->canControl);
  // The HUD lists only the opponents in the race.
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(r.obj("HUD/Rival" + std::to_string(k + 1)).activeSelf(), k == 0 || !one) << k;
  r.runFor(0.2f);
  EXPECT_TRUE(truck.get<VehicleController>()->canControl);
  EXPECT_FALSE(truck.get<AiDriver>()->enabled);
  EXPECT_TRUE(r.obj(race_objects::kOpponents[0]).get<VehicleController>()->canControl);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RealRaceLevels,
                         ::testing::Values(LevelCase{1, 0}, LevelCase{3, 2}, LevelCase{7, 4}, LevelCase{9, 1},
                                           LevelCase{44, 3}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST(RealRaceButtons, PauseResumeLookBackAndScheme) {
  RealRace r;
  r.engine.prefs().setInt(keys::LevelNumber, 2);
  r.engine.prefs().setInt(keys::gameplaystart, 1);
  r.engine.loadSceneNow("Race");
  r.runFor(0.5f);
  SceneObject& pauseSetting = r.obj("PauseSetting");
  EXPECT_FALSE(pauseSetting.activeSelf());
  EXPECT_TRUE(r.engine.click(r.obj("HUD/PauseBtn")));
  EXPECT_TRUE(pauseSetting.activeSelf());
  EXPECT_FLOAT_EQ(r.engine.timeScale, 0.001f);
  EXPECT_TRUE(r.engine.click(r.obj("PauseSetting/ResumeBtn")));
  EXPECT_FALSE(pauseSetting.activeSelf());
  EXPECT_FLOAT_EQ(r.engine.timeScale, 1.0f);

  auto* chase = r.obj("ChaseCamera").get<ChaseCamera>();
  auto* look = r.obj("HUD/LookBack").get<Button>();
  callAll(look->onDown);
  EXPECT_TRUE(chase->bpress);
  callAll(look->onUp);
  EXPECT_FALSE(chase->bpress);

  EXPECT_EQ(r.engine.prefs().getInt(keys::controlN), 0);
  EXPECT_TRUE(r.obj("RMB/TouchButtons").activeSelf());
  r.engine.click(r.obj("HUD/ControlGameply"));
  EXPECT_EQ(r.engine.prefs().getInt(keys::controlN), 1);
  EXPECT_TRUE(r.obj("RMB/TiltControls").activeSelf());
  EXPECT_FALSE(r.obj("RMB/TouchButtons").activeSelf());

  r.engine.click(r.obj("HUD/PauseBtn"));
  EXPECT_TRUE(r.engine.click(r.obj("PauseSetting/RestartBtn")));
  r.engine.runFrame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(r.engine.timeScale, 1.0f);
  EXPECT_FALSE(r.obj("PauseSetting").activeSelf());
}

TEST(RealRaceFirstRun, InstructionsThenTheCounter) {
  RealRace r;
  r.engine.prefs().setInt(keys::LevelNumber, 1);
  r.engine.loadSceneNow("Race");
  r.untilInstructions();
  EXPECT_FALSE(r.obj("CounterPanel").activeSelf());
  ASSERT_TRUE(r.engine.click(r.obj("InstructionOkBtn")));
  EXPECT_FALSE(r.obj("TransparentPanel").activeSelf());
  EXPECT_TRUE(r.obj("CounterPanel").activeSelf());
  for (int q = 1; q <= 5; ++q) EXPECT_TRUE(r.obj("CounterPanel/Quad" + std::to_string(q)).activeSelf());
  // The lights go out one by one, "READY" first.
  r.runFor(1.1f);
  EXPECT_FALSE(r.obj("CounterPanel/Quad1").activeSelf());
  EXPECT_TRUE(r.obj("CounterPanel/Quad2").activeSelf());
  r.runFor(4.0f);
  EXPECT_FALSE(r.obj("CounterPanel").activeSelf());
}

// A new player may read the card for as long as they like: the race waits at the pause's
// time scale, and GO starts the counter with the release as far after it as on later races.
TEST(RealRaceFirstRun, TheInstructionsHoldTheRaceUntilGo) {
  RealRace r;
  r.engine.prefs().setInt(keys::LevelNumber, 1);
  r.engine.loadSceneNow("Race");
  r.untilInstructions();
  SceneObject& rival = r.obj(race_objects::kOpponents[0]);
  SceneObject& truck = r.obj(race_objects::kPlayerVehicles[0]);
  const glm::vec3 rivalAt = rival.position();
  const float clockAt = r.pause().totalTime;

  // Ten seconds of reading, far past the release's four, with a pause and resume on the way.
  r.frames(300);
  r.engine.input().setHeld(Key::Escape, true);
  r.frames(1);
  r.engine.input().setHeld(Key::Escape, false);
  ASSERT_TRUE(r.engine.click(r.obj("PauseSetting/ResumeBtn")));
  r.frames(300);
  EXPECT_FLOAT_EQ(r.engine.timeScale, 0.001f);
  // The resume lets one frame run at full speed before the card holds the race again.
  EXPECT_LT(r.pause().totalTime - clockAt, 1.0f / 60.0f + 0.02f);
  EXPECT_EQ(r.obj("HUD/timer").get<TextLabel>()->text, "00:00");
  EXPECT_FALSE(rival.get<VehicleController>()->canControl);
  EXPECT_FALSE(truck.get<VehicleController>()->canControl);
  const glm::vec3 moved = rival.position() - rivalAt;  // its springs may settle, it goes nowhere
  EXPECT_LT(glm::length(glm::vec2(moved.x, moved.z)), 0.01f);
  EXPECT_FALSE(r.obj("CounterPanel").activeSelf());

  ASSERT_TRUE(r.engine.click(r.obj("InstructionOkBtn")));
  EXPECT_FLOAT_EQ(r.engine.timeScale, 1.0f);
  EXPECT_TRUE(r.obj("CounterPanel").activeSelf());
  for (int q = 1; q <= 5; ++q) EXPECT_TRUE(r.obj("CounterPanel/Quad" + std::to_string(q)).activeSelf());
  // The release comes at four seconds of race time, while the counter's last number is up.
  const float goAt = r.scene().time();
  r.runFor(4.0f - goAt - 0.05f);
  EXPECT_FALSE(rival.get<VehicleController>()->canControl);
  EXPECT_FALSE(truck.get<VehicleController>()->canControl);
  r.runFor(0.1f);
  EXPECT_TRUE(rival.get<VehicleController>()->canControl);
  EXPECT_TRUE(truck.get<VehicleController>()->canControl);
  EXPECT_TRUE(r.obj("CounterPanel/Quad4").activeSelf());
  EXPECT_NEAR(r.pause().totalTime, r.scene().time(), 0.02f);
}

// The autopilot goes on from the card at once, so its first race from a fresh folder runs as
// any later race does.
TEST(RealRaceFirstRun, TheAutopilotRacesTheFirstRaceAsALaterOne) {
  struct Result {
    int place;
    float time;
  };
  auto race = [](bool first) {
    RealRace r(/*autopilot=*/true);
    r.engine.prefs().setInt(keys::LevelNumber, 1);
    r.engine.prefs().setInt(keys::gameplaystart, first ? 0 : 1);
    r.engine.loadSceneNow("Race");
    for (int i = 0; i < 60 * 200 && r.engine.sceneName() == "Race"; ++i) r.engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(r.engine.sceneName(), "Ending");
    return Result{r.engine.prefs().getInt(keys::PlayerPosition), r.engine.prefs().getFloat(keys::playertime)};
  };
  const Result first = race(true);
  const Result later = race(false);
  EXPECT_EQ(first.place, later.place);
  EXPECT_GT(first.time, 30.0f);
  EXPECT_NEAR(first.time, later.time, 0.05f);
}

// The place shown on the grid and with the player leading, then trailing, every shown rival, by
// kind of race: always one of the race's own places, last and first where they should be.
struct PlaceCase {
  int level;  // 0: no level built, the player alone
  int racers;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << "level " << c.level; }

class RealRacePlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(RealRacePlaces, TheShownPlaceIsOneOfTheRacesOwn) {
  const auto c = GetParam();
  RealRace r;
  if (c.level != 0) r.engine.prefs().setInt(keys::LevelNumber, c.level);
  r.engine.prefs().setInt(keys::gameplaystart, 1);
  r.engine.loadSceneNow("Race");
  r.runFor(0.5f);
  EXPECT_EQ(r.obj("HUD/TotalOpponentstxt").get<TextLabel>()->text, std::to_string(c.racers));
  auto shown = [&] { return std::stoi(r.obj("HUD/playerposition").get<TextLabel>()->text); };
  const int atStart = shown();
  EXPECT_GE(atStart, 1);
  EXPECT_LE(atStart, c.racers);

  auto& positions = *r.scene().findObjectOfType<Player_Position>();
  Kadrel_AI* rivals[4] = {positions.car1, positions.car2, positions.car3, positions.car4};
  auto counts = [&](int player, int rival) {
    positions.player1->totalWaypointPassed = player;
    for (int k = 0; k < 4; ++k)
      if (r.obj(race_objects::kOpponents[k]).activeSelf()) rivals[k]->totalWaypointPassed = rival;
    r.frames(3);
  };
  counts(6, 3);
  EXPECT_EQ(shown(), 1) << "ahead of every rival";
  counts(6, 9);
  EXPECT_EQ(shown(), c.racers) << "behind every rival";
}

INSTANTIATE_TEST_SUITE_P(Kinds, RealRacePlaces,
                         ::testing::Values(PlaceCase{0, 1}, PlaceCase{1, 5}, PlaceCase{3, 2}, PlaceCase{7, 5},
                                           PlaceCase{9, 5}, PlaceCase{22, 2}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST(RealRaceLevels, OutOfRangeBuildsNothing) {
  for (int level : {0, 51, -1}) {
    RealRace r;
    if (level != 0) r.engine.prefs().setInt(keys::LevelNumber, level);
    r.engine.loadSceneNow("Race");
    for (const char* env : {"ModernEnvDay", "ModernEnvNight", "GreenEnvDay"}) EXPECT_FALSE(r.obj(env).activeSelf());
    for (const char* vehicle : race_objects::kPlayerVehicles) EXPECT_FALSE(r.obj(vehicle).activeSelf());
    EXPECT_EQ(r.obj("HUD/TotalOpponentstxt").get<TextLabel>()->text, "1");
    EXPECT_FALSE(r.pause().timeroff);
  }
}

}  // namespace
}  // namespace dr

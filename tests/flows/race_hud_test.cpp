// The race HUD's readings on a real race, headless: speed and nitro from the driven vehicle,
// the minimap's route and dots, the time gaps, the wrong-way notice and the progress line.
#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <regex>
#include <string>

#include "engine/engine.h"
#include "engine/ui.h"
#include "opponents/kadrel_ai.h"
#include "opponents/route_minimap.h"
#include "race/driven_vehicle.h"
#include "scenes/race_scene.h"
#include "state/keys.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/waypoint_container.h"

namespace dr {
namespace {

// Runs the race scene without a view and compares what the HUD's widgets hold with the vehicle,
// waypoint and opponent state behind them. HudRace loads a race with its settings already in
// place; each test then steps it at 60 frames a second, finds objects by path and reads their
// components. The scene builder keeps a pointer to the HudRace and a reference to its services, so
// the object has to stay where it was built for as long as its engine runs.
struct HudRace {
  Engine engine;
  GameServices services;
  HudRace(int level, bool autopilot, bool firstRace = false) {
    services.autopilot = autopilot;
    engine.registerScene("Race", [this](Scene& s) { buildRaceScene(s, services); });
    engine.registerScene("Menu", [](Scene&) {});
    engine.registerScene("Ending", [](Scene&) {});
    engine.prefs().setInt(keys::LevelNumber, level);
    // A first race stores 0 here, which is what brings up InstructionPanel; 1 starts without it.
    engine.prefs().setInt(keys::gameplaystart, firstRace ? 0 : 1);
    engine.loadSceneNow("Race");
  }
  Scene& scene() { return *engine.scene(); }
  SceneObject& obj(std::string_view path) {
    SceneObject* o = scene().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  template <class T> T& widget(std::string_view path) { return *obj(path).get<T>(); }
  // Returns the label's own string, not a copy: a test can keep the reference and see new text
  // after each run, as long as the scene stays loaded.
  const std::string& text(std::string_view path) { return widget<TextLabel>(path).text; }
  SceneObject& player() { return *obj("DrivenVehicle").get<DrivenVehicle>()->driven(); }
  // Counts scene time rather than frames, so it may overshoot by part of a frame. It returns early
  // once the race gives way to another scene.
  void runFor(float s) {
    const float until = scene().time() + s;
    while (engine.sceneName() == "Race" && scene().time() < until) engine.runFrame(1.0f / 60.0f);
  }
};

bool inUnitSquare(glm::vec2 p) { return p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f; }

TEST(RaceHud, SpeedAndNitroFollowTheDrivenVehicle) {
  HudRace r(1, true);
  r.runFor(12.0f);
  const auto& vc = *r.player().get<VehicleController>();
  const int shown = std::stoi(r.text("HUD/SpeedPanel/SpeedText"));
  EXPECT_GT(shown, 10) << "the autopilot is under way";
  // The label holds a whole number, so 42.7 km/h may read 42 or 43; a tolerance of 1 accepts
  // either.
  EXPECT_NEAR(shown, vc.groundSpeedKmh(), 1.0f);
  const float bar = r.widget<Gauge>("HUD/SpeedPanel/SpeedBar").fraction;
  // The bar is the share of top speed, capped at full: 60 of 120 km/h gives 0.5, and 130 of 120
  // still gives 1.
  EXPECT_NEAR(bar, std::min(vc.groundSpeedKmh() / vc.tuning.maxSpeedKmh, 1.0f), 1e-4f);
  EXPECT_GT(bar, 0.0f);
  const float nitro = r.widget<Gauge>("HUD/SpeedPanel/NitroBar").fraction;
  EXPECT_GE(nitro, 0.0f);
  EXPECT_LE(nitro, 1.0f);
  EXPECT_NEAR(nitro, vc.nitroReserve / vc.tuning.nitroReserveMax, 1e-4f);
}

// The first race holds behind its instruction card while the quad, set down on its start,
// is still dropping onto its springs: standing there, it reads 0.
TEST(RaceHud, TheSpeedometerReadsZeroWhileTheQuadStandsBehindTheInstructions) {
  HudRace r(1, false, /*firstRace=*/true);
  // Steps a fixed 120 frames instead of calling runFor, so the loop ends whatever scene time does
  // behind the card.
  for (int i = 0; i < 120; ++i) r.engine.runFrame(1.0f / 60.0f);
  ASSERT_TRUE(r.obj("InstructionPanel").activeInHierarchy());
  const auto& vc = *r.player().get<VehicleController>();
  // Without this movement the zero readings below would prove nothing.
  EXPECT_GT(vc.speedKmh(), 3.0f) << "held mid-drop, the body still moves down";
  EXPECT_EQ(r.text("HUD/SpeedPanel/SpeedText"), "0");
  EXPECT_EQ(r.widget<Gauge>("HUD/SpeedPanel/SpeedBar").fraction, 0.0f);
}

struct MapCase {
  int level;
  int opponents;
};
void PrintTo(const MapCase& c, std::ostream* os) { *os << "level " << c.level; }

class RaceHudMap : public ::testing::TestWithParam<MapCase> {};

TEST_P(RaceHudMap, TheRouteAndADotPerRacer) {
  HudRace r(GetParam().level, true);
  r.runFor(8.0f);
  const Minimap& map = r.widget<Minimap>("HUD/RouteMap");
  const auto& waypoints = r.player().get<Kadrel_AI>()->waypointsContainer->waypoints;
  ASSERT_EQ(map.route.size(), waypoints.size());
  // Each bound starts at the far end of the unit square, so the first point inside it can pull
  // both in.
  glm::vec2 lo(1.0f), hi(0.0f);
  for (glm::vec2 p : map.route) {
    EXPECT_TRUE(inUnitSquare(p)) << p.x << "," << p.y;
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // The route fills the map along at least one side.
  EXPECT_GT(std::max(hi.x - lo.x, hi.y - lo.y), 0.8f);
  const auto& minimap = *r.obj("HUD").get<RouteMinimap>();
  EXPECT_TRUE(map.dotShown[0]);
  const glm::vec2 me = minimap.onMap(r.player().position());
  EXPECT_NEAR(map.dots[0].x, me.x, 1e-5f);
  EXPECT_NEAR(map.dots[0].y, me.y, 1e-5f);
  for (int k = 0; k < 4; ++k) {
    // Dot 0 is the player's, so opponent k has dot k + 1. On level 3, with one opponent, dot 1
    // shows and dots 2 to 4 stay hidden.
    EXPECT_EQ(map.dotShown[static_cast<std::size_t>(k + 1)], k < GetParam().opponents) << k;
    if (k < GetParam().opponents) {
      EXPECT_TRUE(inUnitSquare(map.dots[static_cast<std::size_t>(k + 1)]));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RaceHudMap, ::testing::Values(MapCase{1, 4}, MapCase{3, 1}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST(RaceHud, GapsToTheRacersAheadAndBehind) {
  HudRace r(1, true);
  const std::string& ahead = r.text("HUD/GapPanel/AheadGap");
  const std::string& behind = r.text("HUD/GapPanel/BehindGap");
  r.runFor(2.0f);
  // On the grid nobody has passed a waypoint: no split to show.
  EXPECT_EQ(ahead, "--:--");
  EXPECT_EQ(behind, "--:--");
  // A gap ahead carries a plus, one behind a minus, and seconds stop at 59: "+00:07" fits the
  // first form, "+00:75" does not. The placeholder fits both.
  const std::regex aheadForm(R"(\+\d\d:[0-5]\d|--:--)"), behindForm(R"(-\d\d:[0-5]\d|--:--)");
  bool sawAGap = false;
  for (int i = 0; i < 40; ++i) {
    r.runFor(1.0f);
    EXPECT_TRUE(std::regex_match(ahead, aheadForm)) << ahead;
    EXPECT_TRUE(std::regex_match(behind, behindForm)) << behind;
    // Someone strictly further along means a racer ahead to show, and the other way round.
    const int32_t mine = r.player().get<Kadrel_AI>()->totalWaypointPassed;
    // With 5 waypoints passed by the player and 7, 5, 3 and 0 by the others, the 7 demands a gap
    // ahead and the 3 a gap behind. A tie demands neither, nor does a racer who has yet to pass a
    // waypoint.
    bool further = false, shorter = false;
    for (int k = 0; k < 4; ++k) {
      const int32_t theirs = r.obj(race_objects::kOpponents[k]).get<Kadrel_AI>()->totalWaypointPassed;
      further |= theirs > mine;
      shorter |= theirs > 0 && theirs < mine;
    }
    if (further) {
      EXPECT_NE(ahead, "--:--");
    }
    if (shorter) {
      EXPECT_NE(behind, "--:--");
    }
    // The forms accept the placeholder, so this makes sure a real gap was shown at least once.
    sawAGap |= ahead != "--:--" || behind != "--:--";
  }
  EXPECT_TRUE(sawAGap);
}

TEST(RaceHud, WrongWayWhileThePlayerFacesBack) {
  HudRace r(2, false);
  SceneObject& notice = r.obj("HUD/WrongWay");
  r.runFor(5.0f);  // released at 4 s
  auto& vc = *r.player().get<VehicleController>();
  ASSERT_TRUE(vc.canControl);
  EXPECT_FALSE(notice.activeSelf());
  const glm::vec3 at = r.player().position();
  const glm::quat ahead = r.player().rotation();
  // Multiplying on the right turns the quad half round about its own up axis, on the spot.
  vc.teleport(at, ahead * glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
  r.runFor(0.3f);
  EXPECT_FALSE(notice.activeSelf()) << "a moment facing back is a spin, not a wrong way";
  // Brings the time facing back to about 1.1 s, so the notice has to appear somewhere between 0.3
  // s and then.
  r.runFor(0.8f);
  EXPECT_TRUE(notice.activeSelf());
  vc.teleport(at, ahead);
  r.runFor(0.1f);
  EXPECT_FALSE(notice.activeSelf());
}

TEST(RaceHud, ProgressLineCountsCheckpoints) {
  HudRace r(1, true);
  const std::string& lap = r.text("HUD/ProgressLine/LapCount");
  const std::string& line = r.text("HUD/ProgressLine/CheckpointCount");
  r.runFor(1.0f);
  EXPECT_EQ(lap, "1/1");
  std::smatch m;
  // The whole text must match, with one digit on each side, so a total of ten or more would fail
  // here.
  const std::regex form(R"((\d)/(\d))");
  ASSERT_TRUE(std::regex_match(line, m, form)) << line;
  // The match points into the label's live text, so its groups are read before the next frame can
  // rewrite it.
  EXPECT_EQ(m[1], "0");
  const int total = std::stoi(m[2]);
  ASSERT_GT(total, 0);
  int last = 0;
  // Samples once a second and stops at the first checkpoint passed, or after 120 samples.
  for (int i = 0; i < 120 && last == 0; ++i) {
    r.runFor(1.0f);
    ASSERT_TRUE(std::regex_match(line, m, form)) << line;
    const int passed = std::stoi(m[1]);
    EXPECT_GE(passed, last);
    EXPECT_LE(passed, total);
    last = passed;
    EXPECT_EQ(lap, "1/1");
  }
  EXPECT_GE(last, 1) << "the autopilot passed no checkpoint in two minutes";
}

}  // namespace
}  // namespace dr

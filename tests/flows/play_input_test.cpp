// Playing the real "Race" scene through the player's own entry points: keys held in the input
// state, on-screen buttons held as the view holds them, the wheel's and the stick's slider
// values, the tilt, and a pad read through the view's own mapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/ui.h"
#include "race/driven_vehicle.h"
#include "scenes/race_scene.h"
#include "state/keys.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/waypoint_container.h"
#include "view/device_mapping.h"

namespace dr {
namespace {

// Drives the race scene at a fixed time step, then checks where the quad went, which panels show
// and which scene came next. A small harness owns the engine and offers ways to write input and
// run frames. Tables of lambdas turn one wish, gas and steer, into each control's own input, so a
// single test body serves them all. The order matters: build the race, wait for the start counter,
// write input, run frames, and only then read the result. The mapping tests at the end need no
// engine and feed plain values to the pad and tilt functions.
constexpr float kFrameS = 1.0f / 60.0f;

// The engine keeps a scene builder that captures this object's address, so a Race must stay where
// it was constructed and not be copied or moved. Menu and Ending are registered as empty scenes,
// which gives the race somewhere to go without building the real ones.
struct Race {
  Engine engine;
  GameServices services;
  explicit Race(int scheme, bool firstRace = false) {
    engine.registerScene("Race", [this](Scene& s) { buildRaceScene(s, services); });
    engine.registerScene("Menu", [](Scene&) {});
    engine.registerScene("Ending", [](Scene&) {});
    // The level, the first-race flag and the control scheme are all stored before loadSceneNow, so
    // they are in place when buildRaceScene runs.
    engine.prefs().setInt(keys::LevelNumber, 1);
    engine.prefs().setInt(keys::gameplaystart, firstRace ? 0 : 1);
    engine.prefs().setInt(keys::controlN, scheme);
    engine.loadSceneNow("Race");
  }
  Scene& scene() { return *engine.scene(); }
  SceneObject& obj(std::string_view path) {
    SceneObject* o = scene().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  SceneObject& vehicle() { return *scene().findObjectOfType<DrivenVehicle>()->driven(); }
  void frames(float seconds) {
    // The frame count is cut to a whole number, so a fraction of a frame is dropped and a time
    // shorter than one frame runs nothing.
    for (int i = 0; i < static_cast<int>(seconds / kFrameS); ++i) engine.runFrame(kFrameS);
  }
  // Until the start counter lets the player go.
  void waitForRelease() {
    // Gives up after 600 frames, ten seconds of play, so a counter that never ends fails the test
    // instead of hanging it.
    for (int i = 0; i < 60 * 10 && !vehicle().get<VehicleController>()->canControl; ++i) engine.runFrame(kFrameS);
    ASSERT_TRUE(vehicle().get<VehicleController>()->canControl);
  }
  // Sets the state and returns without running a frame. The steering tests call this once for the
  // gas and rely on the button staying held through the frames that follow.
  void hold(std::string_view button, bool on = true) { obj(button).get<Button>()->held = on; }
  void slide(std::string_view slider, float v) { obj(slider).get<Slider>()->value = v; }
};

struct SchemeCase {
  const char* name;
  int scheme;
  // The sign picks the side that the test checks. Touch buttons and keys use the sign alone, while
  // the tilt, wheel, stick and pad pass the number on as it is.
  float steer;  // asked of the control: +1 full right
  // Presses gas and steers by `steer`, the way this control does it.
  std::function<void(Race&, float)> go;
  // Called after `go` and on top of it, so it must leave the gas on.
  std::function<void(Race&, float)> turn;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the type it prints.
void PrintTo(const SchemeCase& c, std::ostream* os) { *os << c.name; }

// Keyboard and Pad run with an on-screen scheme selected, 0 and 2, so they also show that those
// devices drive while touch controls are chosen.
const SchemeCase kSchemes[] = {
    {"TouchButtons", 0, 1.0f, [](Race& r, float) { r.hold("RMB/TouchButtons/Gas"); },
     [](Race& r, float s) { r.hold(s > 0 ? "RMB/TouchButtons/Right" : "RMB/TouchButtons/Left"); }},
    {"TouchButtonsLeft", 0, -1.0f, [](Race& r, float) { r.hold("RMB/TouchButtons/Gas"); },
     [](Race& r, float s) { r.hold(s > 0 ? "RMB/TouchButtons/Right" : "RMB/TouchButtons/Left"); }},
    {"Tilt", 1, 0.9f, [](Race& r, float) { r.hold("RMB/TiltControls/Gas"); },
     [](Race& r, float s) { r.engine.input().tilt = s; }},
    {"TiltLeft", 1, -0.9f, [](Race& r, float) { r.hold("RMB/TiltControls/Gas"); },
     [](Race& r, float s) { r.engine.input().tilt = s; }},
    {"SteeringWheel", 2, 0.9f, [](Race& r, float) { r.hold("RMB/SteeringWheel/Gas"); },
     [](Race& r, float s) { r.slide("RMB/SteeringWheel/Wheel", s); }},
    {"Joystick", 3, -0.9f, [](Race& r, float) { r.slide("RMB/Joystick/StickY", 1.0f); },
     [](Race& r, float s) { r.slide("RMB/Joystick/StickX", s); }},
    {"Keyboard", 0, 1.0f, [](Race& r, float) { r.engine.input().setHeld(Key::Up, true); },
     [](Race& r, float s) { r.engine.input().setHeld(s > 0 ? Key::Right : Key::Left, true); }},
    {"Pad", 2, -0.8f,
     [](Race& r, float) {
       PadReading p;
       p.rightTrigger = 1.0f;
       applyPad(p, r.engine.input());
     },
     [](Race& r, float s) {
       // A reading describes the whole pad, so the trigger is repeated beside the stick; a fresh
       // reading with the stick alone would report the gas as released.
       PadReading p;
       p.rightTrigger = 1.0f;
       p.leftX = s;
       applyPad(p, r.engine.input());
     }},
};

class EachScheme : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(EachScheme, DrivesForwardAndTurnsTheWayAsked) {
  const SchemeCase& c = GetParam();
  Race r(c.scheme);
  ASSERT_EQ(r.obj("RMB").get<MobileControls>()->scheme(), c.scheme);
  r.waitForRelease();
  SceneObject& v = r.vehicle();
  // Position and axes at the start are the fixed reference for both phases; measuring against the
  // quad's current axes would hide the turn.
  const glm::vec3 start = v.position(), forward0 = v.forward(), right0 = v.right();

  c.go(r, c.steer);
  r.frames(2.5f);
  const float straight = glm::dot(v.position() - start, forward0);
  EXPECT_GT(straight, 6.0f) << "gas alone should carry the quad up the road";
  // The dot product of the heading with the starting right axis is about the sine of the angle
  // turned, so 0.1 allows a drift of roughly 6 degrees.
  EXPECT_LT(std::abs(glm::dot(v.forward(), right0)), 0.1f) << "and keep it pointing the same way";

  c.turn(r, c.steer);
  r.frames(1.5f);
  const float sideways = glm::dot(v.forward(), right0);
  // Multiplying by the sign of the request lets one limit serve both sides: with steer -0.9, a
  // heading of -0.4 becomes 0.4 and passes, while a turn to the right becomes negative and fails.
  EXPECT_GT(sideways * (c.steer > 0 ? 1.0f : -1.0f), 0.15f) << "heading now " << sideways;
  EXPECT_GT(glm::dot(v.position() - start, forward0), straight) << "still going forward";
}

// The names become part of the test names, so each must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Play, EachScheme, ::testing::ValuesIn(kSchemes),
                         [](const auto& info) { return std::string(info.param.name); });

// The keys alone, and each on-screen scheme worked as the view works it under a mouse or a
// finger (held buttons, the tilt, the wheel's and the stick's values), drive a whole race to
// the end screen: toward the road ahead, off the gas in sharp bends.
struct WholeRaceCase {
  const char* name;
  int scheme;
  // Gas on or off, steer -1..1.
  std::function<void(Race&, bool, float)> drive;
};

void PrintTo(const WholeRaceCase& c, std::ostream* os) { *os << c.name; }

const WholeRaceCase kWholeRaces[] = {
    {"Keyboard", 0,
     [](Race& r, bool gas, float steer) {
       InputState& in = r.engine.input();
       in.setHeld(Key::Up, gas);
       // Right and left are both written from one value, so at most one is held. Between -0.06 and
       // 0.06 neither is, which stops the quad from twitching when it already points at the
       // waypoint.
       in.setHeld(Key::Right, steer > 0.06f);
       in.setHeld(Key::Left, steer < -0.06f);
     }},
    {"TouchButtons", 0,
     [](Race& r, bool gas, float steer) {
       r.hold("RMB/TouchButtons/Gas", gas);
       r.hold("RMB/TouchButtons/Right", steer > 0.06f);
       r.hold("RMB/TouchButtons/Left", steer < -0.06f);
     }},
    {"Tilt", 1,
     [](Race& r, bool gas, float steer) {
       r.hold("RMB/TiltControls/Gas", gas);
       // Tripled so that gentle corrections count: 0.2 becomes 0.6, and anything past a third is
       // full lock after the clamp.
       r.engine.input().tilt = std::clamp(steer * 3.0f, -1.0f, 1.0f);
     }},
    {"SteeringWheel", 2,
     [](Race& r, bool gas, float steer) {
       r.hold("RMB/SteeringWheel/Gas", gas);
       r.slide("RMB/SteeringWheel/Wheel", std::clamp(steer * 3.0f, -1.0f, 1.0f));
     }},
    {"Joystick", 3,
     [](Race& r, bool gas, float steer) {
       r.slide("RMB/Joystick/StickY", gas ? 1.0f : 0.0f);
       r.slide("RMB/Joystick/StickX", std::clamp(steer * 3.0f, -1.0f, 1.0f));
     }},
};

class EachSchemeWholeRace : public ::testing::TestWithParam<WholeRaceCase> {};

TEST_P(EachSchemeWholeRace, FinishesARace) {
  const WholeRaceCase& c = GetParam();
  Race r(c.scheme);
  r.waitForRelease();
  auto* route = r.scene().findObjectOfType<WaypointContainer>();
  ASSERT_NE(route, nullptr);
  SceneObject& v = r.vehicle();
  const std::size_t n = route->waypoints.size();
  std::size_t next = 0;
  // The limit is 150 seconds of play. The scene name is checked before each pass because the
  // vehicle and the route belong to the Race scene and must not be touched once it has been left.
  for (int i = 0; i < 60 * 150 && r.engine.sceneName() == "Race"; ++i) {
    // `next` keeps counting past the end of the route, and the remainder wraps it to the first
    // waypoint for further laps.
    glm::vec3 to = route->waypoints[next % n]->position() - v.position();
    to.y = 0.0f;
    if (glm::length(to) < 14.0f) ++next;
    // With height removed, this is the sine of the angle to the waypoint: 0 straight ahead, 1
    // square to the right. Gas stays on below 0.5, so a waypoint 30 degrees or more to the side
    // means coasting.
    const float side = glm::dot(glm::normalize(to), v.right());
    c.drive(r, std::abs(side) < 0.5f, side);
    r.engine.runFrame(kFrameS);
  }
  EXPECT_EQ(r.engine.sceneName(), "Ending") << "still racing after passing " << next << " waypoints";
  EXPECT_GT(r.engine.prefs().getFloat(keys::playertime), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Play, EachSchemeWholeRace, ::testing::ValuesIn(kWholeRaces),
                         [](const auto& info) { return std::string(info.param.name); });

// The panels a player on the keyboard or a pad alone must get past.
TEST(KeyboardOnly, EnterGoesOnFromTheInstructionsAndResumesFromThePause) {
  Race r(0, /*firstRace=*/true);
  r.frames(0.5f);
  SceneObject& instructions = r.obj("TransparentPanel/InstructionPanel");
  ASSERT_TRUE(instructions.activeInHierarchy());
  EXPECT_FALSE(r.obj("CounterPanel").activeInHierarchy());
  r.engine.input().setHeld(Key::Enter, true);
  r.frames(0.1f);
  // Enter is let go here so that the pad's A later starts from a key that is up.
  r.engine.input().setHeld(Key::Enter, false);
  EXPECT_FALSE(instructions.activeInHierarchy());
  EXPECT_TRUE(r.obj("CounterPanel").activeInHierarchy());
  EXPECT_TRUE(r.obj("CounterPanel/Quad1").activeInHierarchy());

  // A pad's Start pauses as Escape does; its A resumes as Enter does.
  PadReading start;
  start.start = true;
  applyPad(start, r.engine.input());
  r.frames(0.1f);
  EXPECT_TRUE(r.obj("PauseSetting").activeInHierarchy());
  EXPECT_FLOAT_EQ(r.engine.timeScale, 0.001f);
  // An empty pad reading does not lift a key already held, as the mapping test below checks, so
  // the Escape left by Start is cleared before A is applied.
  r.engine.input().clearKeys();
  PadReading a;
  a.a = true;
  applyPad(a, r.engine.input());
  r.frames(0.1f);
  EXPECT_FALSE(r.obj("PauseSetting").activeInHierarchy());
  EXPECT_FLOAT_EQ(r.engine.timeScale, 1.0f);
}

TEST(SchemeButton, CyclesTheSchemesAndNamesEach) {
  Race r(0);
  r.frames(0.3f);
  const char* groups[4] = {"RMB/TouchButtons", "RMB/TiltControls", "RMB/SteeringWheel", "RMB/Joystick"};
  const char* names[4] = {"BUTTONS", "TILT", "WHEEL", "STICK"};
  TextLabel& label = *r.obj("HUD/SchemeName").get<TextLabel>();
  for (int step = 1; step <= 4; ++step) {
    // Starting from scheme 0, the presses expect 1, 2, 3 and then 0, so the fourth one proves the
    // wrap back to the buttons.
    const int k = step % 4;
    ASSERT_TRUE(r.engine.click(r.obj("HUD/ControlGameply")));
    r.frames(0.05f);
    for (int g = 0; g < 4; ++g) EXPECT_EQ(r.obj(groups[g]).activeInHierarchy(), g == k) << step;
    EXPECT_EQ(label.text, names[k]);
  }
}

// The pad's mapping, button by button, as the view applies it to each frame's input.
TEST(PadMapping, EachControlReachesWhatItIsFor) {
  struct Case {
    const char* what;
    std::function<void(PadReading&)> press;
    std::function<bool(const InputState&)> expect;
  };
  const Case cases[] = {
      {"left stick steers", [](PadReading& p) { p.leftX = -1.0f; }, [](const InputState& i) { return i.pad.steer == -1.0f; }},
      {"a resting stick is centred", [](PadReading& p) { p.leftX = 0.1f; }, [](const InputState& i) { return i.pad.steer == 0.0f; }},
      {"d-pad steers", [](PadReading& p) { p.dpadRight = true; p.leftX = -0.5f; }, [](const InputState& i) { return i.pad.dpadSteer == 1.0f; }},
      {"right trigger is gas", [](PadReading& p) { p.rightTrigger = 1.0f; }, [](const InputState& i) { return i.pad.throttle == 1.0f && i.pad.brake == 0.0f; }},
      {"left trigger brakes", [](PadReading& p) { p.leftTrigger = 1.0f; }, [](const InputState& i) { return i.pad.brake == 1.0f && i.pad.throttle == 0.0f; }},
      {"A is the handbrake and confirms", [](PadReading& p) { p.a = true; }, [](const InputState& i) { return i.pad.handbrake && !i.pad.boost && i.isHeld(Key::Enter); }},
      {"X is nitro", [](PadReading& p) { p.x = true; }, [](const InputState& i) { return i.pad.boost && !i.pad.handbrake; }},
      {"B is nitro", [](PadReading& p) { p.b = true; }, [](const InputState& i) { return i.pad.boost && !i.isHeld(Key::Escape); }},
      {"Y looks back", [](PadReading& p) { p.y = true; }, [](const InputState& i) { return i.pad.lookBack && i.isHeld(Key::B); }},
      {"Start pauses", [](PadReading& p) { p.start = true; }, [](const InputState& i) { return i.isHeld(Key::Escape); }},
      {"Back pauses", [](PadReading& p) { p.back = true; }, [](const InputState& i) { return i.isHeld(Key::Escape); }},
      {"nothing pressed holds nothing", [](PadReading&) {},
       [](const InputState& i) { return i.pad.connected && !i.isHeld(Key::Escape) && !i.isHeld(Key::B) && !i.isHeld(Key::Enter) && !i.pad.boost && !i.pad.handbrake; }},
  };
  for (const Case& c : cases) {
    // Every case gets a new input state, since keys held by one case would otherwise carry over
    // into the next.
    InputState in;
    PadReading p;
    c.press(p);
    applyPad(p, in);
    EXPECT_TRUE(c.expect(in)) << c.what;
  }
  // Keys the keyboard holds stay held.
  InputState in;
  in.setHeld(Key::Escape, true);
  applyPad(PadReading{}, in);
  EXPECT_TRUE(in.isHeld(Key::Escape));
}

TEST(TiltFromPointer, MiddleIsLevelAndAQuarterWidthOutIsFullLock) {
  // On a width of 1280 the middle is 640 and full lock lies 320 to either side. 645 is only 5 /
  // 320, about 0.016, off centre and falls in the dead zone.
  const std::pair<float, float> cases[] = {{640.0f, 0.0f}, {960.0f, 1.0f}, {1280.0f, 1.0f}, {320.0f, -1.0f},
                                           {0.0f, -1.0f}, {645.0f, 0.0f}};
  for (auto [x, want] : cases) EXPECT_NEAR(tiltFromPointer(x, 1280.0f), want, 1e-5f) << x;
  EXPECT_GT(tiltFromPointer(800.0f, 1280.0f), 0.3f);
  EXPECT_LT(tiltFromPointer(800.0f, 1280.0f), 0.6f);
  // A window of zero width must give a level tilt rather than a division by zero.
  EXPECT_EQ(tiltFromPointer(100.0f, 0.0f), 0.0f);
}

// Lowering the right-hand side of the picture steers right however the phone is turned; the
// first few hundredths of a lean are the same dead zone as the pointer's.
TEST(TiltFromOrientation, TheRollUnderThePictureSteersInEveryScreenTurn) {
  struct Case {
    float beta, gamma;
    int angle;
    float want;
  };
  // The expected values follow (lean / 30 - 0.04) / 0.96, limited to full lock: 15 degrees gives
  // 0.46 / 0.96 = 0.47917. The screen angle chooses the lean: gamma at 0, beta at 90, and each
  // with its sign reversed at 180 and 270. A beta of 170 counts as 180 - 170 = 10 degrees, hence
  // 0.30556.
  const Case cases[] = {
      {0.0f, 0.0f, 0, 0.0f},      {5.0f, 15.0f, 0, 0.47917f},     {40.0f, -30.0f, 0, -1.0f},  // upright
      {15.0f, 5.0f, 90, 0.47917f},    {-45.0f, 0.0f, 90, -1.0f},                              // top to the left
      {15.0f, 5.0f, 270, -0.47917f}, {15.0f, 5.0f, -90, -0.47917f},                              // top to the right
      {0.0f, 15.0f, 180, -0.47917f},                                                          // upside down
      {0.5f, 0.5f, 90, 0.0f},                                                             // a steady hand is level
      {170.0f, 0.0f, 90, 0.30556f},                                                       // turned over: 10 degrees
      {30.0f, 30.0f, 45, 0.0f},                                                           // no such screen turn
  };
  for (const Case& c : cases)
    EXPECT_NEAR(tiltFromOrientation(c.beta, c.gamma, c.angle), c.want, 1e-4f)
        << c.beta << " " << c.gamma << " " << c.angle;
}

}  // namespace
}  // namespace dr

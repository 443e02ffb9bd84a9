// The race's controls: the scheme selector, and what each scheme, the keyboard and the pad
// write into the active player vehicle's controls.
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "vehicle/mobile_controls.h"
#include "vehicle_scene.h"

namespace dr {
namespace {

using test::DrivingScene;

class Controls : public ::testing::Test {
public:
  Controls()
      : d([](Scene& s) {
          auto& rmb = s.create("RMB");
          auto& mc = rmb.add<MobileControls>();
          auto group = [&](const char* name, std::initializer_list<const char*> buttons,
                           std::initializer_list<const char*> sliders) {
            auto& g = s.create(name, &rmb);
            for (auto* b : buttons) s.create(b, &g).add<Button>();
            for (auto* n : sliders) {
              auto& sl = s.create(n, &g).add<Slider>();
              sl.minValue = -1.0f;
            }
            return &g;
          };
          mc.touchButtons = group("Touch", {"Gas", "Brake", "Left", "Right", "Nitro", "Handbrake"}, {});
          mc.tiltControls = group("Tilt", {"Gas", "Brake", "Nitro", "Handbrake"}, {});
          mc.steeringWheel = group("Wheel", {"Gas", "Brake", "Nitro", "Handbrake"}, {"Wheel"});
          mc.joystick = group("Joystick", {"Nitro", "Handbrake"}, {"StickX", "StickY"});
          // Two of the garage's quads; only the shown one is driven.
          for (const char* q : {"Quad1", "Quad2"}) {
            auto& o = s.create(q);
            mc.playerVehicles.push_back(&o.add<VehicleController>());
          }
          s.find("Quad1")->setActive(false);
        }) {
    mc().selectScheme(0);
  }
  MobileControls& mc() { return *d.obj("RMB").get<MobileControls>(); }
  void press(const char* path, bool on = true) { d.scene().find(path)->get<Button>()->held = on; }
  void slide(const char* path, float v) { d.scene().find(path)->get<Slider>()->value = v; }
  VehicleControls driven() {
    d.engine.runFrame(0.02f);
    return d.quad("Quad2").controls;
  }
  DrivingScene d;
};

TEST_F(Controls, SchemeSelectorShowsOneGroupAndIgnoresOtherIndices) {
  const char* groups[] = {"RMB/Touch", "RMB/Tilt", "RMB/Wheel", "RMB/Joystick"};
  for (int k : {0, 1, 2, 3, 7, -1, 4}) {
    const int before = mc().scheme();
    mc().selectScheme(k);
    const int expected = (k >= 0 && k <= 3) ? k : before;
    EXPECT_EQ(mc().scheme(), expected) << k;
    for (int g = 0; g < 4; ++g) EXPECT_EQ(d.scene().find(groups[g])->activeSelf(), g == expected) << k;
  }
}

TEST_F(Controls, EachSchemeDrivesTheShownPlayerVehicle) {
  // On/off steering eases in: one 20 ms frame of it at rest.
  const float step = SteerRamp::kOutAtRestPerS * 0.02f;
  struct Case {
    int scheme;
    std::function<void(Controls&)> act;
    VehicleControls want;
  };
  const Case cases[] = {
      {0, [](Controls& c) { c.press("RMB/Touch/Gas"); c.press("RMB/Touch/Left"); }, {1, 0, -step, 0, kBoostResting}},
      {0, [](Controls& c) { c.press("RMB/Touch/Brake"); c.press("RMB/Touch/Right"); c.press("RMB/Touch/Handbrake"); },
       {0, 1, step, 1, kBoostResting}},
      {0, [](Controls& c) { c.press("RMB/Touch/Nitro"); }, {0, 0, 0, 0, kBoostNitro}},
      {1, [](Controls& c) { c.d.engine.input().tilt = 0.4f; c.press("RMB/Tilt/Gas"); }, {1, 0, 0.4f, 0, kBoostResting}},
      {2, [](Controls& c) { c.slide("RMB/Wheel/Wheel", -0.6f); c.press("RMB/Wheel/Nitro"); }, {0, 0, -0.6f, 0, kBoostNitro}},
      {3, [](Controls& c) { c.slide("RMB/Joystick/StickX", 0.5f); c.slide("RMB/Joystick/StickY", 0.8f); },
       {0.8f, 0, 0.5f, 0, kBoostResting}},
      {3, [](Controls& c) { c.slide("RMB/Joystick/StickY", -0.7f); }, {0, 0.7f, 0, 0, kBoostResting}},
      // The keyboard and the pad work whatever the scheme.
      {1, [](Controls& c) { c.d.engine.input().setHeld(Key::W, true); c.d.engine.input().setHeld(Key::D, true);
             c.d.engine.input().setHeld(Key::Shift, true); c.d.engine.input().setHeld(Key::Space, true); },
       {1, 0, step, 1, kBoostNitro}},
      {2, [](Controls& c) { auto& p = c.d.engine.input().pad; p.connected = true; p.brake = 0.5f; p.steer = -0.3f; },
       {0, 0.5f, -0.3f, 0, kBoostResting}},
      {3, [](Controls& c) { auto& p = c.d.engine.input().pad; p.connected = true; p.dpadSteer = -1.0f; },
       {0, 0, -step, 0, kBoostResting}},
      // A hidden scheme's buttons do nothing.
      {1, [](Controls& c) { c.press("RMB/Touch/Gas"); }, {0, 0, 0, 0, kBoostResting}},
  };
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    d.engine.input() = InputState{};
    for (auto& o : d.scene().objects()) {
      if (auto* b = o->get<Button>()) b->held = false;
      if (auto* s = o->get<Slider>()) s->value = 0.0f;
    }
    for (int f = 0; f < 10; ++f) driven();  // the previous case's steering back in the middle
    mc().selectScheme(cases[k].scheme);
    cases[k].act(*this);
    VehicleControls got = driven();
    const VehicleControls& w = cases[k].want;
    EXPECT_FLOAT_EQ(got.throttle, w.throttle) << "case " << k;
    EXPECT_FLOAT_EQ(got.brake, w.brake) << "case " << k;
    EXPECT_FLOAT_EQ(got.steer, w.steer) << "case " << k;
    EXPECT_FLOAT_EQ(got.handbrake, w.handbrake) << "case " << k;
    EXPECT_FLOAT_EQ(got.boost, w.boost) << "case " << k;
    EXPECT_FLOAT_EQ(d.quad("Quad1").controls.throttle, 0.0f) << "the hidden quad is not driven";
  }
}

// A held key swings the bar to full lock over a quarter of a second at rest, a released one
// brings it back twice as fast, and a change of side passes through the middle; the quad
// stands still here, so the rate is the one at rest.
TEST_F(Controls, HeldSteeringKeysRampInAndOut) {
  struct Frame {
    Key held;  // Key::Count: none
    float steer;
  };
  const Frame frames[] = {
      {Key::Right, 0.08f}, {Key::Right, 0.16f}, {Key::D, 0.24f}, {Key::Right, 0.32f}, {Key::Right, 0.40f},
      {Key::Right, 0.48f}, {Key::Right, 0.56f}, {Key::Right, 0.64f}, {Key::Right, 0.72f}, {Key::Right, 0.80f},
      {Key::Right, 0.88f}, {Key::Right, 0.96f}, {Key::Right, 1.0f}, {Key::Right, 1.0f},
      // let go
      {Key::Count, 0.84f}, {Key::Count, 0.68f}, {Key::Right, 0.76f}, {Key::Count, 0.60f},
      // the other side: back to the middle first, then out to the left
      {Key::Left, 0.44f}, {Key::Left, 0.28f}, {Key::Left, 0.12f}, {Key::Left, 0.0f}, {Key::A, -0.08f},
      {Key::Left, -0.16f}, {Key::Count, 0.0f}, {Key::Count, 0.0f},
  };
  auto& in = d.engine.input();
  for (std::size_t f = 0; f < std::size(frames); ++f) {
    for (Key key : {Key::Left, Key::Right, Key::A, Key::D}) in.setHeld(key, key == frames[f].held);
    EXPECT_NEAR(driven().steer, frames[f].steer, 1e-5f) << "frame " << f;
  }
}

// The ramp's rate falls with speed, and its course depends on time, not on how it is cut into
// frames.
TEST(SteerRamp, SlowerAtSpeedAndTheSameAtAnyFrameRate) {
  struct Case {
    float speedFraction, dtS;
    int frames;
    float steer;
  };
  const Case cases[] = {
      {0.0f, 0.02f, 5, 0.40f}, {0.0f, 0.01f, 10, 0.40f}, {0.0f, 1.0f / 60.0f, 6, 0.40f},
      {1.0f, 0.02f, 5, 0.20f}, {0.5f, 0.02f, 5, 0.30f},  {2.0f, 0.02f, 5, 0.20f},
      {0.0f, 0.0f, 5, 0.0f},  // paused
  };
  for (const Case& c : cases) {
    SteerRamp ramp;
    for (int f = 0; f < c.frames; ++f) ramp.step(1.0f, c.speedFraction, c.dtS);
    EXPECT_NEAR(ramp.value(), c.steer, 1e-5f) << c.speedFraction << " " << c.dtS;
  }
  SteerRamp ramp;
  for (int f = 0; f < 50; ++f) ramp.step(-1.0f, 1.0f, 0.02f);
  EXPECT_FLOAT_EQ(ramp.value(), -1.0f);
  ramp.step(0.0f, 1.0f, 0.02f);
  EXPECT_NEAR(ramp.value(), -1.0f + SteerRamp::kBackPerS * 0.02f, 1e-5f) << "back to the middle as fast at any speed";
  EXPECT_FLOAT_EQ(ramp.step(-0.5f, 0.0f, 1.0f), -0.5f) << "a smaller target is reached from outside, not passed";
}

TEST_F(Controls, AutopilotLeavesTheControlsToTheDriver) {
  mc().autopilot = true;
  d.engine.input().setHeld(Key::Up, true);
  d.quad("Quad2").controls.steer = 0.25f;
  VehicleControls got = driven();
  EXPECT_FLOAT_EQ(got.throttle, 0.0f);
  EXPECT_FLOAT_EQ(got.steer, 0.25f);
}

TEST_F(Controls, SchemeLabelNamesTheSelectedScheme) {
  auto& label = d.scene().create("SchemeName").add<TextLabel>();
  mc().schemeLabel = &label;
  const char* names[4] = {"BUTTONS", "TILT", "WHEEL", "STICK"};
  for (int k : {2, 0, 3, 1}) {
    mc().selectScheme(k);
    EXPECT_EQ(label.text, names[k]);
  }
  mc().selectScheme(9);  // nothing selected, nothing renamed
  EXPECT_EQ(label.text, "TILT");
}

// Enter reaches one shown button per press, the first in the list; holding it does not repeat.
TEST_F(Controls, EnterClicksTheFirstShownConfirmButtonOncePerPress) {
  int clicks[2] = {0, 0};
  auto& hiddenOk = d.scene().create("HiddenOk").add<Button>();
  hiddenOk.bind("count", [&] { ++clicks[0]; });
  hiddenOk.object().setActive(false);
  auto& resume = d.scene().create("Resume").add<Button>();
  resume.bind("count", [&] { ++clicks[1]; });
  mc().confirmButtons = {&hiddenOk, &resume};
  auto& in = d.engine.input();
  in.setHeld(Key::Enter, true);
  driven();
  EXPECT_EQ(clicks[1], 0) << "a key already down when the race came in is not a press";
  in.setHeld(Key::Enter, false);
  driven();
  in.setHeld(Key::Enter, true);
  driven();
  driven();
  EXPECT_EQ(clicks[1], 1) << "a held key is one press";
  in.setHeld(Key::Enter, false);
  driven();
  hiddenOk.object().setActive(true);
  in.setHeld(Key::Enter, true);
  driven();
  EXPECT_EQ(clicks[0], 1);
  EXPECT_EQ(clicks[1], 1) << "only the first shown one";
}

}  // namespace
}  // namespace dr

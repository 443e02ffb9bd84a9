// A game pad plugged in while the game runs: SDL's virtual game controller stands in for one,
// and the view finds it through the hot-plug event and reads it into the frame's input, as it
// would a real pad. Needs a display (the view opens its window first).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>

#include "engine/engine.h"
#include "support/virtual_pad.h"
#include "support/small_view.h"
#include "view/view.h"

namespace dr {
namespace {

// Feeds raw stick, trigger and button values to a virtual SDL pad and checks what the view reports
// for them. The fixture opens a small view on an empty scene; the test then samples without a pad,
// plugs one in, tries one control at a time from rest, and unplugs it. The device index and
// joystick handle are shared between the helpers, the test body and TearDown, with -1 and null
// meaning that nothing is attached.
constexpr Sint16 kFull = 32767, kRest = -32768;  // a trigger's axis runs from -32768 (up) to full

class VirtualPad : public ::testing::Test {
protected:
  void SetUp() override {
    // A skip here bypasses the test body, but TearDown still runs, which is why it checks what was
    // really opened.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    engine.registerScene("Empty", [](Scene&) {});
    engine.loadSceneNow("Empty");
    view = test::openSmallView(engine, 320, 200);
    ASSERT_TRUE(view);
  }
  // The handle is closed before its device is detached, and both go before the view.
  void TearDown() override {
    if (joy) SDL_JoystickClose(joy);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    view.reset();
  }
  void plugIn() {
    index = test::attachVirtualPad("Test pad");
    // A failed ASSERT leaves just this helper, not the test that called it.
    ASSERT_GE(index, 0) << SDL_GetError();
    joy = SDL_JoystickOpen(index);
    ASSERT_NE(joy, nullptr) << SDL_GetError();
    rest();
  }
  // Zero is the centre of an axis, which for a trigger means half pulled. The triggers are
  // therefore set after the loop; the other way round, the loop would leave gas and brake half on.
  void rest() {
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) SDL_JoystickSetVirtualAxis(joy, a, 0);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERLEFT, kRest);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kRest);
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) SDL_JoystickSetVirtualButton(joy, b, 0);
  }
  // The view's own frame input, after the events so far have reached it.
  InputState sample() {
    // Each sample starts from a fresh InputState, so a key held in one case cannot leak into the
    // next.
    InputState in;
    view->sampleInput(in);
    return in;
  }
  // Declared before the view that is opened on it, so it is destroyed after it.
  Engine engine;
  std::unique_ptr<View> view;
  int index = -1;
  SDL_Joystick* joy = nullptr;
};

TEST_F(VirtualPad, APadPluggedInLaterIsReadLikeTheMappingSays) {
  EXPECT_FALSE(sample().pad.connected) << "no pad yet";
  plugIn();
  EXPECT_TRUE(sample().pad.connected) << "the hot-plug event opens it";

  // One control: press sets the raw device state, and expect judges the sampled input.
  struct Case {
    const char* what;
    std::function<void(SDL_Joystick*)> press;
    std::function<bool(const InputState&)> expect;
  };
  // Half stick is 16383, about 0.5 raw; its case accepts 0.3 to 0.6, leaving room for a dead zone
  // or response curve. The trigger cases also check that the opposite pedal stays at exactly 0.
  const Case cases[] = {
      {"at rest nothing is asked", [](SDL_Joystick*) {},
       [](const InputState& i) {
         return i.pad.steer == 0.0f && i.pad.throttle == 0.0f && i.pad.brake == 0.0f && !i.pad.handbrake &&
                !i.isHeld(Key::Enter) && !i.isHeld(Key::Escape);
       }},
      {"stick full left steers left", [](SDL_Joystick* j) { SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, -kFull); },
       [](const InputState& i) { return i.pad.steer < -0.99f; }},
      {"stick half right steers part right", [](SDL_Joystick* j) { SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, kFull / 2); },
       [](const InputState& i) { return i.pad.steer > 0.3f && i.pad.steer < 0.6f; }},
      {"right trigger is the gas", [](SDL_Joystick* j) { SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kFull); },
       [](const InputState& i) { return i.pad.throttle > 0.99f && i.pad.brake == 0.0f; }},
      {"left trigger is the brake", [](SDL_Joystick* j) { SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, kFull); },
       [](const InputState& i) { return i.pad.brake > 0.99f && i.pad.throttle == 0.0f; }},
      {"A is the handbrake and Enter", [](SDL_Joystick* j) { SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1); },
       [](const InputState& i) { return i.pad.handbrake && i.isHeld(Key::Enter); }},
      {"Start is Escape", [](SDL_Joystick* j) { SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_START, 1); },
       [](const InputState& i) { return i.pad.back && i.isHeld(Key::Escape); }},
      {"Y looks back as B does", [](SDL_Joystick* j) { SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_Y, 1); },
       [](const InputState& i) { return i.pad.lookBack && i.isHeld(Key::B); }},
      {"X is nitro", [](SDL_Joystick* j) { SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_X, 1); },
       [](const InputState& i) { return i.pad.boost; }},
      {"the d-pad steers", [](SDL_Joystick* j) { SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1); },
       [](const InputState& i) { return i.pad.dpadSteer == 1.0f; }},
  };
  for (const Case& c : cases) {
    // Without this reset the presses would add up, and the brake case would still see the gas.
    rest();
    c.press(joy);
    EXPECT_TRUE(c.expect(sample())) << c.what;
  }

  SDL_JoystickClose(joy);
  // Cleared, like the index below, so that TearDown does not close or detach the pad a second
  // time.
  joy = nullptr;
  SDL_JoystickDetachVirtual(index);
  index = -1;
  EXPECT_FALSE(sample().pad.connected) << "unplugged, the view lets it go";
}

}  // namespace
}  // namespace dr

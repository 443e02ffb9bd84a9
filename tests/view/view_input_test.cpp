// The window's keyboard, pad and mouse as the game sees them: SDL events pushed into the view's
// own queue, then frames run with the view as the engine's hooks, as in the game. Needs a
// display (the view opens its window first).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "support/recording_backend.h"
#include "support/small_view.h"
#include "support/virtual_pad.h"
#include "view/view.h"

namespace dr {
namespace {

// What a component reads of one key, frame by frame.
struct KeyWatch : Component {
  Key key = Key::Enter;
  std::vector<bool> held, pressed;
  void update() override {
    held.push_back(engine().input().isHeld(key));
    pressed.push_back(engine().input().wasPressed(key));
  }
};

class ViewInput : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    engine.registerScene("Watch", [this](Scene& s) { watch = &s.create("Watch").add<KeyWatch>(); });
    engine.loadSceneNow("Watch");
    view = test::openSmallView(engine, 320, 200);
    ASSERT_TRUE(view);
    engine.setHooks(view.get());
    engine.runFrame(1.0f / 60.0f);  // the window's own first events (shown, exposed) go by
    watch->held.clear();
    watch->pressed.clear();
  }
  void TearDown() override {
    engine.setHooks(nullptr);
    view.reset();
  }
  void key(Uint32 type, SDL_Scancode code, bool repeat = false, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    e.key.keysym.mod = mod;
    e.key.windowID = SDL_GetWindowID(SDL_GetKeyboardFocus());
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // A press and its release between two frames, shorter than either.
  void tap(SDL_Scancode code) {
    key(SDL_KEYDOWN, code);
    key(SDL_KEYUP, code);
  }
  void frame() { engine.runFrame(1.0f / 60.0f); }
  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    e.tfinger.windowID = SDL_GetWindowID(SDL_GetKeyboardFocus());
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  std::vector<std::string> written;  // keys the saved game got, in order
  Engine engine{std::make_unique<Prefs>(std::make_unique<test::RecordingBackend>(written))};
  std::unique_ptr<View> view;
  KeyWatch* watch = nullptr;
};

TEST_F(ViewInput, AKeyTappedWithinOneFrameIsHeldForThatFrameAndPressedOnce) {
  struct Case {
    Key key;
    SDL_Scancode code;
  };
  for (Case c : {Case{Key::Enter, SDL_SCANCODE_RETURN}, Case{Key::Enter, SDL_SCANCODE_KP_ENTER},
                 Case{Key::Escape, SDL_SCANCODE_ESCAPE}, Case{Key::Shift, SDL_SCANCODE_RSHIFT},
                 Case{Key::Up, SDL_SCANCODE_UP}}) {
    watch->key = c.key;
    watch->held.clear();
    watch->pressed.clear();
    tap(c.code);
    frame();
    frame();
    tap(c.code);
    frame();
    frame();
    EXPECT_EQ(watch->held, (std::vector<bool>{true, false, true, false})) << SDL_GetScancodeName(c.code);
    EXPECT_EQ(watch->pressed, (std::vector<bool>{true, false, true, false})) << SDL_GetScancodeName(c.code);
  }
}

TEST_F(ViewInput, AKeysRepeatsAreNoNewPresses) {
  watch->key = Key::Enter;
  key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
  frame();
  key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, /*repeat=*/true);
  frame();
  key(SDL_KEYUP, SDL_SCANCODE_RETURN);
  frame();
  EXPECT_EQ(watch->pressed, (std::vector<bool>{true, false, false}));
}

TEST_F(ViewInput, APadButtonTappedWithinOneFrameReachesTheGame) {
  const int index = test::attachVirtualPad("Test pad");
  ASSERT_GE(index, 0) << SDL_GetError();
  frame();  // the hot-plug event opens it
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
  watch->key = Key::Escape;
  watch->pressed.clear();
  for (Uint32 type : {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = id;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  frame();
  frame();
  EXPECT_EQ(watch->pressed, (std::vector<bool>{true, false}));
  SDL_JoystickDetachVirtual(index);
}

TEST_F(ViewInput, F11AndAltEnterToggleFullscreenAndAltEnterIsNoEnter) {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  ASSERT_NE(window, nullptr);
  auto fullscreen = [&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
  ASSERT_FALSE(fullscreen());
  watch->key = Key::Enter;
  key(SDL_KEYDOWN, SDL_SCANCODE_F11);
  key(SDL_KEYUP, SDL_SCANCODE_F11);
  frame();
  EXPECT_TRUE(fullscreen());
  key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, false, KMOD_LALT);
  key(SDL_KEYUP, SDL_SCANCODE_RETURN, false, KMOD_LALT);
  frame();
  EXPECT_FALSE(fullscreen());
  key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, false, KMOD_RALT);
  frame();
  EXPECT_TRUE(fullscreen());
  EXPECT_EQ(watch->pressed, (std::vector<bool>{false, false, false})) << "a panel's confirm must not fire too";
  SDL_SetWindowFullscreen(window, 0);
}

// An on-screen pedal clicked quicker than a frame is pressed for one frame, then let go.
TEST_F(ViewInput, AHoldControlClickedWithinOneFrameIsHeldForAFrame) {
  Button* pedal = nullptr;
  engine.registerScene("Pedal", [&](Scene& s) {
    SceneObject& canvas = s.create("Canvas");
    canvas.add<Canvas>();
    pedal = &s.create("Gas", &canvas).add<Button>();
    pedal->size = kUiReference;
    pedal->holdable = true;
  });
  engine.loadScene("Pedal");
  frame();
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = 100;
    e.button.y = 100;
    e.button.windowID = SDL_GetWindowID(SDL_GetKeyboardFocus());
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  std::vector<bool> held;
  for (int i = 0; i < 3; ++i) {
    frame();
    held.push_back(pedal->held);
  }
  // Seen as the view draws the tap's frame, pressed at the top of the next, let go after it.
  EXPECT_EQ(held, (std::vector<bool>{false, true, false}));
}

// A phone's thumbs: gas under one, steering under the other, both held at once, each let go on
// its own.
TEST_F(ViewInput, TwoFingersHoldTwoControlsAtOnce) {
  Button* steer = nullptr;
  Button* gas = nullptr;
  engine.registerScene("Pedals", [&](Scene& s) {
    SceneObject& canvas = s.create("Canvas");
    canvas.add<Canvas>();
    for (auto [button, x] : {std::pair{&steer, 0.0f}, std::pair{&gas, 640.0f}}) {
      *button = &s.create(x == 0.0f ? "Left" : "Gas", &canvas).add<Button>();
      (*button)->pos = {x, 0.0f};
      (*button)->size = {640.0f, 720.0f};
      (*button)->holdable = true;
    }
  });
  engine.loadScene("Pedals");
  frame();
  finger(SDL_FINGERDOWN, 1, 0.25f, 0.5f);
  finger(SDL_FINGERDOWN, 2, 0.75f, 0.5f);
  frame();
  frame();
  EXPECT_TRUE(steer->held);
  EXPECT_TRUE(gas->held);
  finger(SDL_FINGERMOTION, 2, 0.8f, 0.6f);  // a thumb that slides on the pedal keeps it
  finger(SDL_FINGERUP, 1, 0.25f, 0.5f);
  // The lifted finger still presses for its frame; the frame after draws it gone, and the
  // release reaches the game at the top of the next.
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_FALSE(steer->held);
  EXPECT_TRUE(gas->held);
}

// Going to the background pauses the race at the next frame, and the saved game is written as
// the event arrives: a browser tab in the background, or a phone's suspended app, may run no
// further frame.
TEST_F(ViewInput, GoingToTheBackgroundWritesTheSavedGameAtOnceAndTellsTheGame) {
  const std::pair<Uint8, bool> cases[] = {
      {SDL_WINDOWEVENT_FOCUS_LOST, true}, {SDL_WINDOWEVENT_MINIMIZED, true}, {SDL_WINDOWEVENT_HIDDEN, true},
      {SDL_WINDOWEVENT_FOCUS_GAINED, false}, {SDL_WINDOWEVENT_SHOWN, false}};
  for (auto [event, background] : cases) {
    frame();
    written.clear();
    engine.prefs().setInt("coins", static_cast<int32_t>(event));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(SDL_GetKeyboardFocus());
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    EXPECT_EQ(written, background ? std::vector<std::string>{"coins"} : std::vector<std::string>{}) << int(event);
    frame();
    EXPECT_EQ(engine.input().wentToBackground, background) << int(event);
  }
}

}  // namespace
}  // namespace dr


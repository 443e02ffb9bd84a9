// The real "Race" scene in a real window: SDL's window and key events pushed into the view's own
// queue, as the window system or a player's keyboard sends them, and frames run with the view
// as the engine's hooks. Needs a display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/engine.h"
#include "scenes/race_scene.h"
#include "state/keys.h"
#include "support/small_view.h"
#include "view/view.h"

namespace dr {
namespace {

constexpr float kFrameS = 1.0f / 60.0f;

class RaceWindow : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    services.autopilot = autopilot();
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    engine.registerScene("Race", [this](Scene& s) { buildRaceScene(s, services); });
    engine.registerScene("Menu", [](Scene&) {});
    engine.registerScene("Ending", [](Scene&) {});
    engine.prefs().setInt(keys::LevelNumber, 1);
    engine.prefs().setInt(keys::gameplaystart, 1);
    engine.setQualityLevel(0);
    engine.loadSceneNow("Race");
    view = test::openSmallView(engine, 320, 180);
    ASSERT_TRUE(view);
    engine.setHooks(view.get());
    frames(10);
    ASSERT_FALSE(pausePanel().activeInHierarchy());
    ASSERT_FLOAT_EQ(engine.timeScale, 1.0f);
  }
  void TearDown() override {
    engine.setHooks(nullptr);
    view.reset();
  }
  virtual bool autopilot() const { return false; }
  SceneObject& pausePanel() { return *engine.scene()->find("PauseSetting"); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(kFrameS);
  }
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    push(e);
  }

  void tapEscape() {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
      e.key.keysym.sym = SDLK_ESCAPE;
      e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
      push(e);
    }
  }

  Engine engine;
  GameServices services;
  std::unique_ptr<View> view;
};

TEST_F(RaceWindow, LosingFocusOrBeingMinimisedOpensThePausePanel) {
  for (SDL_WindowEventID id : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
    windowEvent(id);
    frames(1);
    EXPECT_TRUE(pausePanel().activeInHierarchy()) << int(id);
    EXPECT_FLOAT_EQ(engine.timeScale, 0.001f) << int(id);
    // The player comes back to the panel, not to a race that ran on without them.
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frames(5);
    EXPECT_TRUE(pausePanel().activeInHierarchy()) << int(id);
    EXPECT_FLOAT_EQ(engine.timeScale, 0.001f) << int(id);
    ASSERT_TRUE(engine.click(*engine.scene()->find("PauseSetting/ResumeBtn")));
    frames(1);
    EXPECT_FALSE(pausePanel().activeInHierarchy());
    EXPECT_FLOAT_EQ(engine.timeScale, 1.0f);
  }
}

// A race the autopilot drives (a demo, a benchmark) has nobody to wait for: it runs on when
// another window takes the focus, while Escape still pauses it.
class AutopilotRaceWindow : public RaceWindow {
protected:
  bool autopilot() const override { return true; }
};

TEST_F(AutopilotRaceWindow, RunsOnWhenTheWindowLosesFocusAndEscapeStillPauses) {
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  frames(3);
  EXPECT_FALSE(pausePanel().activeInHierarchy());
  EXPECT_FLOAT_EQ(engine.timeScale, 1.0f);
  tapEscape();
  frames(1);
  EXPECT_TRUE(pausePanel().activeInHierarchy());
}

// Escape opens the pause panel and, pressed again, closes it as the panel's resume button does;
// each a tap quicker than a frame, as a player's often is.
TEST_F(RaceWindow, ASecondEscapeResumes) {
  for (int round = 0; round < 2; ++round) {
    tapEscape();
    frames(1);
    EXPECT_TRUE(pausePanel().activeInHierarchy()) << round;
    EXPECT_FLOAT_EQ(engine.timeScale, 0.001f) << round;
    frames(3);
    tapEscape();
    frames(1);
    EXPECT_FALSE(pausePanel().activeInHierarchy()) << round;
    EXPECT_FLOAT_EQ(engine.timeScale, 1.0f) << round;
    frames(3);
    EXPECT_FLOAT_EQ(engine.timeScale, 1.0f) << round;
  }
}

}  // namespace
}  // namespace dr

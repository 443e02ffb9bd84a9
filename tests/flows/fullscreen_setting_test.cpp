// Full screen or a window, as a player chooses it: the settings' button and F11 or Alt+Enter in
// the window flip the one engine switch, the saved game keeps the choice, and the next launch
// opens in it. A fresh install plays in a window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "app/service_set.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "fault_process.h"
#include "scenes/scene_registry.h"
#include "state/fullscreen_setting.h"
#include "state/keys.h"
#include "state/scenes.h"
#include "support/small_view.h"

namespace dr {
namespace {

// The game as the app puts it together, headless unless a test opens a view on it.
class Game {
public:
  explicit Game(std::optional<int32_t> stored = std::nullopt, bool fullscreenThisRun = false)
      : services(engine, ServiceSetOptions{}) {
    // Past the first run, so the menu opens on its main panel.
    engine.prefs().setInt(keys::onlyone, 2);
    if (stored) engine.prefs().setInt(keys::Fullscreen, *stored);
    keepFullscreenSetting(engine, fullscreenThisRun);
    registerGameScenes(engine, services.services());
    engine.loadSceneNow(scenes::Menu);
    frame();
  }
  void frame() { engine.runFrame(1.0f / 60.0f); }
  SceneObject& obj(const char* name) {
    SceneObject* o = engine.scene()->find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  void click(const char* name) {
    ASSERT_TRUE(engine.click(obj(name))) << name;
    frame();
  }
  std::optional<int32_t> storedKey() {
    if (!engine.prefs().has(keys::Fullscreen)) return std::nullopt;
    return engine.prefs().getInt(keys::Fullscreen);
  }
  // The switch, the key and the settings' ON/OFF all say `on`.
  void expectMode(bool on, const std::string& when) {
    EXPECT_EQ(engine.fullscreen(), on) << when;
    EXPECT_EQ(storedKey(), std::optional<int32_t>(on ? 1 : 0)) << when;
    EXPECT_EQ(obj("FullscreenON").activeSelf(), on) << when;
    EXPECT_EQ(obj("FullscreenOFF").activeSelf(), !on) << when;
  }

  Engine engine;
  ServiceSet services;
};

TEST(FullscreenSetting, TheSettingsButtonStoresTheChoiceAndFlipsTheEngineSwitch) {
  Game game;
  game.click("OpenSettingScr");
  ASSERT_TRUE(game.obj("FullscreenBtn").activeInHierarchy());
  EXPECT_TRUE(game.obj("FullscreenOFF").activeSelf()) << "a fresh install plays in a window";
  game.click("FullscreenBtn");
  game.expectMode(true, "after one press");
  game.click("FullscreenBtn");
  game.expectMode(false, "after a second press");
}

struct StartCase {
  const char* name;
  std::optional<int32_t> stored;
  bool fullscreenThisRun;
  bool fullscreen;  // what the game starts in
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class FullscreenAtStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(FullscreenAtStart, TheSavedChoiceIsAppliedAndOnlyAChangeIsSaved) {
  const StartCase& c = GetParam();
  Game game(c.stored, c.fullscreenThisRun);
  EXPECT_EQ(game.engine.fullscreen(), c.fullscreen);
  EXPECT_EQ(game.obj("FullscreenON").activeSelf(), c.fullscreen) << "the settings show the mode in force";
  EXPECT_EQ(game.storedKey(), c.stored) << "starting changes nothing that is saved";
  game.click("OpenSettingScr");
  game.click("FullscreenBtn");
  game.expectMode(!c.fullscreen, "after a press");
}

INSTANTIATE_TEST_SUITE_P(Start, FullscreenAtStart,
                         ::testing::Values(StartCase{"FreshInstall", std::nullopt, false, false},
                                           StartCase{"SavedFullScreen", 1, false, true},
                                           StartCase{"SavedWindow", 0, false, false},
                                           StartCase{"CommandLineOnAFreshInstall", std::nullopt, true, true},
                                           StartCase{"CommandLineOverASavedWindow", 0, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window's own keys: SDL events through the view, as a keyboard delivers them.
TEST(FullscreenSetting, F11AndAltEnterInTheWindowFlipTheSameSwitchAndKey) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
  Game game;
  std::unique_ptr<View> view = test::openSmallView(game.engine, 320, 200);
  ASSERT_TRUE(view);
  game.engine.setHooks(view.get());
  game.click("OpenSettingScr");
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  ASSERT_NE(window, nullptr);
  auto windowFullscreen = [&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
  ASSERT_FALSE(windowFullscreen());
  auto tap = [](SDL_Scancode code, Uint16 mod) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.scancode = code;
      e.key.keysym.sym = SDL_GetKeyFromScancode(code);
      e.key.keysym.mod = mod;
      e.key.windowID = SDL_GetWindowID(SDL_GetKeyboardFocus());
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
  };
  tap(SDL_SCANCODE_F11, KMOD_NONE);
  game.frame();
  game.expectMode(true, "after F11");
  EXPECT_TRUE(windowFullscreen());
  tap(SDL_SCANCODE_RETURN, KMOD_LALT);
  game.frame();
  game.expectMode(false, "after Alt+Enter");
  EXPECT_FALSE(windowFullscreen());
  // And the settings' button moves the window too.
  game.click("FullscreenBtn");
  game.frame();
  EXPECT_TRUE(windowFullscreen());
  game.engine.setHooks(nullptr);
}

// The size of a PNG, from its header.
std::pair<int, int> pngSize(const std::string& png) {
  if (png.size() < 24) return {0, 0};
  auto be32 = [&](std::size_t at) {
    return static_cast<int>(static_cast<unsigned char>(png[at]) << 24 | static_cast<unsigned char>(png[at + 1]) << 16 |
                            static_cast<unsigned char>(png[at + 2]) << 8 | static_cast<unsigned char>(png[at + 3]));
  };
  return {be32(16), be32(20)};
}

// A press in one launch, then the real window of the next: it opens filling the screen, not at
// the size asked for a window; a second press, and the next opens as a window again.
TEST(FullscreenSetting, TheNextLaunchOpensInTheSavedMode) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
  ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  fault::ScratchDir dir("fullscreen");
  const std::string data = (dir / "data").string();
  struct Step {
    const char* script;
    bool fullscreen;
  };
  // A fresh install opens on the language card over the settings; the next start on the menu.
  for (const Step& step : {Step{"Menu 0.3 click CloseLanguageScr\nMenu 0.5 click FullscreenBtn\n", true},
                           Step{"Menu 0.3 click OpenSettingScr\nMenu 0.5 click FullscreenBtn\n", false}}) {
    const std::string script = fault::writeFile(dir / "script.txt", step.script);
    const fault::ChildResult pressed =
        fault::runChild({"--headless", "--data-dir", data, "--seconds", "1", "--script", script, "--dump-prefs"});
    ASSERT_TRUE(pressed.exitedWith(0)) << pressed.describe();
    EXPECT_EQ(fault::dumpedPrefs(pressed.out).value("Fullscreen", -1), step.fullscreen ? 1 : 0) << pressed.out;

    const std::string shot = (dir / "shot.png").string();
    fault::ChildOptions options;
    options.timeoutS = 30.0;
    const fault::ChildResult run = fault::runChild(
        {"--data-dir", data, "--width", "320", "--height", "200", "--frames", "10", "--screenshot", shot}, options);
    ASSERT_TRUE(run.exitedWith(0)) << run.describe();
    const auto [w, h] = pngSize(fault::readWhole(shot));
    if (step.fullscreen) EXPECT_TRUE(w > 320 && h > 200) << "a " << w << "x" << h << " window";
    else EXPECT_TRUE(w == 320 && h == 200) << "a " << w << "x" << h << " window";
  }
}

}  // namespace
}  // namespace dr

// The first-run pointers speak to the hand the player last used: "CLICK HERE" after a mouse
// press, "TAP HERE" after a finger's, in the player's language. Real SDL mouse and finger events
// go through the view into the real Menu scene of a fresh install, and what the view asks the
// platform to draw is read back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/service_set.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "platform/localization.h"
#include "scenes/scene_registry.h"
#include "state/scenes.h"
#include "support/small_view.h"

namespace dr {
namespace {

struct WordingCase {
  const char* name;
  Language language;
  const char* click;  // the pointers' words after a mouse press
  const char* tap;    // after a finger's
};

void PrintTo(const WordingCase& c, std::ostream* os) { *os << c.name; }

constexpr glm::ivec2 kWindow{640, 360};
constexpr glm::ivec2 kVeil{8, 352};  // a corner of the language card's veil, clear of the card

class PointerWording : public ::testing::TestWithParam<WordingCase> {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    services.localization().choose(GetParam().language);
    registerGameScenes(engine, services.services());
    engine.loadSceneNow(scenes::Menu);  // a fresh install: the language card and its pointers
    view = test::openSmallView(engine, kWindow.x, kWindow.y);
    ASSERT_TRUE(view);
    const Localization& loc = services.localization();
    view->setTranslator([this, &loc](std::string_view english, std::span<char> scratch) {
      const std::string_view drawn = loc.translate(english, scratch);
      said.emplace_back(drawn);
      return drawn;
    });
    engine.setHooks(view.get());
    frame();
  }
  void TearDown() override {
    engine.setHooks(nullptr);
    view.reset();
  }
  void frame() {
    said.clear();
    engine.runFrame(1.0f / 60.0f);
  }
  bool drawn(const char* text) const { return std::find(said.begin(), said.end(), text) != said.end(); }
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // Pressed and let go between two frames, on the veil, where nothing reacts.
  void mouseClick() {
    // ImGui reads where the pointer is from the window, not from the event.
    SDL_WarpMouseInWindow(SDL_GL_GetCurrentWindow(), kVeil.x, kVeil.y);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.which = 0;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = kVeil.x;
      e.button.y = kVeil.y;
      e.button.windowID = SDL_GetWindowID(SDL_GetKeyboardFocus());
      push(e);
    }
  }
  void fingerTap() {
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
      SDL_Event e{};
      e.type = type;
      e.tfinger.touchId = 1;
      e.tfinger.fingerId = 7;
      e.tfinger.x = static_cast<float>(kVeil.x) / kWindow.x;
      e.tfinger.y = static_cast<float>(kVeil.y) / kWindow.y;
      e.tfinger.pressure = 1.0f;
      push(e);
    }
  }
  void expectWords(const char* words, const char* notWords, const char* after) {
    EXPECT_TRUE(drawn(words)) << "\"" << words << "\" after " << after;
    EXPECT_FALSE(drawn(notWords)) << "\"" << notWords << "\" after " << after;
  }

  Engine engine;
  ServiceSet services{engine, ServiceSetOptions{}};
  std::unique_ptr<View> view;
  std::vector<std::string> said;
};

TEST_P(PointerWording, SaysClickAfterAMouseAndTapAfterAFinger) {
  const WordingCase& c = GetParam();
  ASSERT_TRUE(engine.scene()->find("handLang")->activeInHierarchy());
  fingerTap();
  frame();
  expectWords(c.tap, c.click, "a finger's tap");
  mouseClick();
  frame();
  expectWords(c.click, c.tap, "a mouse click quicker than a frame");
  frame();
  expectWords(c.click, c.tap, "the frame after it");
  fingerTap();
  frame();
  expectWords(c.tap, c.click, "a finger again");
  EXPECT_TRUE(engine.scene()->find("LanguageScr")->activeInHierarchy()) << "the presses fell on the veil";
}

INSTANTIATE_TEST_SUITE_P(Languages, PointerWording,
                         ::testing::Values(WordingCase{"English", Language::English, "CLICK HERE", "TAP HERE"},
                                           WordingCase{"French", Language::French, "CLIQUE ICI", "APPUIE ICI"},
                                           WordingCase{"German", Language::German, "HIER KLICKEN", "HIER TIPPEN"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dr

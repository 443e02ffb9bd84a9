// The menu's cards as a mouse meets them: the real Menu scene, drawn by the view's own drawer with
// ImGui fed a mouse by hand, on windows of each shape. While a card is up it takes every click on
// the screen, inside it and out: no button drawn under it is clicked, wherever it lies.
#include <gtest/gtest.h>

#include <imgui.h>

#include <string>
#include <vector>

#include "menu/scene_fixture.h"
#include "view/ui_drawer.h"
#include "engine/ui_layout.h"

namespace dr::test {
namespace {

class CardPointer : public SceneFixture {
protected:
  CardPointer() : drawer(engine) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  ~CardPointer() override { ImGui::DestroyContext(); }

  // One frame of the game, then the drawer on a `display`-sized window with the mouse at `at`,
  // its left button down or not.
  void drawnFrame(glm::vec2 at, bool down) {
    frame();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(display.x, display.y);
    io.DeltaTime = 1.0f / 60.0f;
    io.MousePos = ImVec2(at.x, at.y);
    io.MouseDown[0] = down;
    ImGui::NewFrame();
    drawer.draw(scene(), display, {});
    ImGui::Render();
  }
  void clickAt(glm::vec2 at) {
    drawnFrame(at, false);
    drawnFrame(at, true);
    drawnFrame(at, false);
    drawnFrame(at, false);  // the click queued as it was drawn reaches its button now
  }
  static bool within(const SceneObject& o, const SceneObject& root) {
    for (const SceneObject* p = &o; p; p = p->parent())
      if (p == &root) return true;
    return false;
  }

  UiDrawer drawer;
  glm::vec2 display = kUiReference;
};

TEST_F(CardPointer, ACardTakesEveryClickOnTheScreenAndNothingUnderItReacts) {
  load("Menu");
  // 16:9, a 4:3 tablet and a 21:9 phone: widgets pinned to the edges move out from under a card
  // made for 16:9.
  for (glm::vec2 shape : {kUiReference, glm::vec2{640.0f, 480.0f}, glm::vec2{2520.0f, 1080.0f}}) {
    display = shape;
    const UiLayout layout = UiLayout::fit(display);
    for (const char* card : {"SettingScr", "LanguageScr", "QuitScr"}) {
      for (const char* c : {"SettingScr", "LanguageScr", "QuitScr"}) obj(c).setActive(false);
      obj(card).setActive(true);
      // Every button shown and usable under the card, clicked at its middle.
      std::vector<SceneObject*> under;
      for (auto& o : scene().objects())
        if (!within(*o, obj(card)) && Engine::takesClick(*o)) under.push_back(o.get());
      ASSERT_FALSE(under.empty()) << card;
      std::vector<std::string> clicked;
      for (SceneObject* o : under)
        o->get<Button>()->bind("probe", [&clicked, o] { clicked.push_back(o->path()); });
      for (SceneObject* o : under) {
        const WidgetRect r = layout.place(*o->get<Button>());
        clickAt(r.min + r.size * 0.5f);
        if (!obj(card).activeInHierarchy()) break;
      }
      EXPECT_TRUE(clicked.empty()) << card << " on " << display.x << "x" << display.y << " let a click through to "
                                   << clicked.front();
      EXPECT_TRUE(obj(card).activeInHierarchy()) << card;
      for (SceneObject* o : under) o->get<Button>()->onClick.pop_back();
    }
  }
}

}  // namespace
}  // namespace dr::test

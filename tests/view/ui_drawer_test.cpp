// The drawer's pointer handling without a window: ImGui runs on its own, fed a mouse by hand.
// A click is queued as the drawer draws and reaches the button at the top of the next frame;
// a button laid over another takes the click, the one under it does not.
#include <gtest/gtest.h>

#include <imgui.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "view/ui_drawer.h"

namespace dr {
namespace {

class DrawerPointer : public ::testing::Test {
protected:
  DrawerPointer() : drawer(engine) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(kUiReference.x, kUiReference.y);
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  ~DrawerPointer() override { ImGui::DestroyContext(); }

  Button& button(Scene& s, const std::string& name, SceneObject* parent) {
    auto& b = s.create(name, parent).add<Button>();
    b.pos = {100.0f, 100.0f};
    b.size = {200.0f, 80.0f};
    b.bind(name, [this, name] { clicks.push_back(name); });
    return b;
  }
  // One frame of the game with the mouse at `at`, its left button down or not; the view draws
  // at the end of the frame, as it presents.
  void frame(glm::vec2 at, bool down) {
    engine.runFrame(1.0f / 60.0f);
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = 1.0f / 60.0f;
    io.MousePos = ImVec2(at.x, at.y);
    io.MouseDown[0] = down;
    ImGui::NewFrame();
    drawer.draw(*engine.scene(), kUiReference, {});
    ImGui::Render();
  }

  Engine engine;
  UiDrawer drawer;
  std::vector<std::string> clicks;
};

TEST_F(DrawerPointer, TheButtonOnTopTakesTheClickAtTheTopOfTheNextFrame) {
  engine.registerScene("S", [this](Scene& s) {
    SceneObject& table = s.create("Table");
    table.add<Canvas>();
    button(s, "Under", &table);
    // A card laid over it later, with its own button in the same place.
    SceneObject& card = s.create("Card", &table);
    auto& panel = card.add<Panel>();
    panel.size = kUiReference;
    button(s, "Top", &card);
  });
  engine.loadSceneNow("S");
  const glm::vec2 centre{200.0f, 140.0f};
  frame(centre, false);
  frame(centre, true);
  frame(centre, false);  // released inside: the click is queued as this frame is drawn
  EXPECT_TRUE(clicks.empty()) << "nothing clicked inside the drawing";
  frame(centre, false);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Top"}));
}

}  // namespace
}  // namespace dr

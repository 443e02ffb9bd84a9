// The drawer's pointer handling without a window: ImGui runs on its own, fed a mouse by hand.
// A click is queued as the drawer draws and reaches the button at the top of the next frame;
// a button laid over another takes the click, the one under it does not.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <array>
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
  // A scene of one slider from 0 to 4 in whole steps, 400x48 at (100, 100), at 0.
  Slider& qualitySlider() {
    engine.registerScene("S", [this](Scene& s) {
      SceneObject& table = s.create("Table");
      table.add<Canvas>();
      made = &s.create("Quality", &table).add<Slider>();
      made->pos = {100.0f, 100.0f};
      made->size = {400.0f, 48.0f};
      made->maxValue = 4.0f;
      made->wholeNumbers = true;
    });
    engine.loadSceneNow("S");
    return *made;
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
  Slider* made = nullptr;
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

// A slider follows the mouse from the press to the release, even when the hand wanders off the
// thin track, and sets each value on the way, not only where it is let go.
TEST_F(DrawerPointer, ASliderIsDraggedFromPressToRelease) {
  Slider& slider = qualitySlider();
  std::vector<float> seen;
  slider.onValueChanged.push_back({"seen", [&] { seen.push_back(slider.value); }});
  const float y = 124.0f;
  frame({100.0f, y}, false);
  frame({100.0f, y}, true);  // down on the knob at the left end
  frame({300.0f, y}, true);
  EXPECT_EQ(slider.value, 2.0f) << "the value follows the drag while the button is held";
  frame({400.0f, y + 90.0f}, true);  // off the track, below it
  EXPECT_EQ(slider.value, 3.0f);
  frame({500.0f, y + 90.0f}, false);
  EXPECT_EQ(slider.value, 4.0f) << "the release sets the value where it happens";
  frame({200.0f, y}, false);  // a mouse merely passing over does not move it
  EXPECT_EQ(slider.value, 4.0f);
  EXPECT_EQ(seen, (std::vector<float>{2.0f, 3.0f, 4.0f}));
}

// At either end of its range the knob stays inside the slider's box, clear of a label beside it.
TEST_F(DrawerPointer, TheKnobStaysInsideTheSliderAtBothEnds) {
  Slider& slider = qualitySlider();
  for (float v : {0.0f, 4.0f}) {
    slider.value = v;
    frame({0.0f, 0.0f}, false);
    float left = 1e9f, right = -1e9f;
    const ImDrawData* dd = ImGui::GetDrawData();
    for (int l = 0; l < dd->CmdListsCount; ++l)
      for (const ImDrawVert& vert : dd->CmdLists[l]->VtxBuffer) {
        left = std::min(left, vert.pos.x);
        right = std::max(right, vert.pos.x);
      }
    EXPECT_GE(left, 100.0f - 2.5f) << "value " << v;  // the rim and anti-aliasing only
    EXPECT_LE(right, 500.0f + 2.5f) << "value " << v;
  }
}


// A button's dark lip shows below its face. Under an opaque face the lip is filled only where it
// shows; under a see-through one (a closed button) it stays whole, as the face lets it through.
// Either way no point of the button is left unfilled.
TEST_F(DrawerPointer, AButtonsLipFillsBelowItsFaceAndUnderAFaceItShowsThrough) {
  struct Case {
    bool interactable;
    bool lipUnderFace;
  };
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    engine.registerScene("S", [&](Scene& s) {
      SceneObject& table = s.create("Table");
      table.add<Canvas>();
      Button& b = button(s, "Go", &table);
      b.label.clear();
      b.interactable = c.interactable;
    });
    engine.loadSceneNow("S");
    frame({0.0f, 0.0f}, false);
    // The fills, in drawing order, by colour: the face is the last one drawn.
    struct Tri {
      ImVec2 p[3];
      ImU32 col;
    };
    std::vector<Tri> tris;
    const ImDrawData* dd = ImGui::GetDrawData();
    for (int l = 0; l < dd->CmdListsCount; ++l) {
      const ImDrawList& list = *dd->CmdLists[l];
      for (int i = 0; i + 2 < list.IdxBuffer.Size; i += 3) {
        Tri t{};
        for (int k = 0; k < 3; ++k) t.p[k] = list.VtxBuffer[list.IdxBuffer[i + k]].pos;
        t.col = list.VtxBuffer[list.IdxBuffer[i]].col;
        if ((t.col & IM_COL32_A_MASK) != 0) tris.push_back(t);  // not the anti-aliasing fringe
      }
    }
    ASSERT_FALSE(tris.empty());
    const ImU32 face = tris.back().col;
    float faceBottom = 0.0f;
    for (const Tri& t : tris)
      if (t.col == face)
        for (const ImVec2& v : t.p) faceBottom = std::max(faceBottom, v.y);
    auto covers = [](const Tri& t, ImVec2 q) {
      auto side = [&](ImVec2 a, ImVec2 b) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
      float d0 = side(t.p[0], t.p[1]), d1 = side(t.p[1], t.p[2]), d2 = side(t.p[2], t.p[0]);
      return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
    };
    // Points of the 200x80 button at (100, 100), clear of its rounded corners and edges.
    for (float y = 104.0f; y <= 176.0f; y += 2.0f)
      for (float x = 130.0f; x <= 270.0f; x += 5.0f) {
        bool filled = false, lip = false;
        for (const Tri& t : tris)
          if (covers(t, {x, y})) {
            filled = true;
            lip = lip || t.col != face;
          }
        EXPECT_TRUE(filled) << "a gap at " << x << "," << y << " interactable " << c.interactable;
        if (y > faceBottom + 1.0f) {
          EXPECT_TRUE(lip) << "no lip at " << x << "," << y;
        } else if (y > 110.0f && y < 130.0f) {  // well inside the face, below the lip's top edge
          EXPECT_EQ(lip, c.lipUnderFace) << "under the face at " << x << "," << y;
        }
      }
  }
}

// Rounded boxes are laid out again from ImGui's own outline: every point of a box is still
// filled by exactly one of its triangles, and none outside it, at every size and rounding; and
// with the style's anti-aliasing or without, no fringe goes round it.
TEST_F(DrawerPointer, ARoundedPanelIsFilledOnceInsideAndNowhereElse) {
  struct Case {
    glm::vec2 size;
    float rounding;
  };
  constexpr Case kCases[] = {{{200, 80}, 12}, {{60, 200}, 20}, {{40, 40}, 16}, {{300, 30}, 15},
                             {{500, 300}, 2}, {{150, 150}, 18}, {{90, 44}, 0}};
  constexpr ImU32 kFill = IM_COL32(51, 77, 102, 204);
  for (const bool antiAliased : {true, false}) {
    ImGui::GetStyle().AntiAliasedFill = antiAliased;
    for (const Case c : kCases) {
      engine.registerScene("S", [&](Scene& s) {
        SceneObject& table = s.create("Table");
        table.add<Canvas>();
        auto& p = s.create("Box", &table).add<Panel>();
        p.pos = {100.0f, 100.0f};
        p.size = c.size;
        p.rounding = c.rounding;
        p.color = {0.2f, 0.3f, 0.4f, 0.8f};
      });
      engine.loadSceneNow("S");
      frame({0.0f, 0.0f}, false);
      // The fill's own triangles: a fringe's would have a clear corner.
      std::vector<std::array<ImVec2, 3>> tris;
      int drawn = 0;
      const ImDrawData* dd = ImGui::GetDrawData();
      for (int l = 0; l < dd->CmdListsCount; ++l) {
        const ImDrawList& list = *dd->CmdLists[l];
        for (int i = 0; i + 2 < list.IdxBuffer.Size; i += 3) {
          std::array<ImVec2, 3> t{};
          bool fill = true;
          for (int k = 0; k < 3; ++k) {
            const ImDrawVert& v = list.VtxBuffer[list.IdxBuffer[i + k]];
            t[k] = v.pos;
            fill = fill && v.col == kFill;
          }
          if (fill) tris.push_back(t);
          ++drawn;
        }
      }
      EXPECT_EQ(int(tris.size()), drawn) << "a fringe round a " << c.size.x << "x" << c.size.y << " box";
      auto covering = [&](ImVec2 q) {
        int n = 0;
        for (const auto& t : tris) {
          auto side = [&](ImVec2 a, ImVec2 b) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
          const float d0 = side(t[0], t[1]), d1 = side(t[1], t[2]), d2 = side(t[2], t[0]);
          if ((d0 > 0 && d1 > 0 && d2 > 0) || (d0 < 0 && d1 < 0 && d2 < 0)) ++n;
        }
        return n;
      };
      // How far a point lies inside the rounded box (negative outside).
      const glm::vec2 lo{100.0f, 100.0f}, hi = lo + c.size;
      const float r = std::min(c.rounding, std::min(c.size.x, c.size.y) * 0.5f);
      auto depth = [&](glm::vec2 q) {
        const glm::vec2 inner = glm::clamp(q, lo + r, hi - r);
        return inner == q ? std::min({q.x - lo.x, hi.x - q.x, q.y - lo.y, hi.y - q.y}) : r - glm::length(q - inner);
      };
      int wrong = 0;
      glm::vec2 first{0.0f};
      for (float y = lo.y - 4.0f; y <= hi.y + 4.0f; y += 1.37f)
        for (float x = lo.x - 4.0f; x <= hi.x + 4.0f; x += 1.37f) {
          const float d = depth({x, y});
          if (std::abs(d) < 1.5f) continue;  // the outline's own polygon and fringe
          if (covering(ImVec2(x, y)) != (d > 0.0f ? 1 : 0) && wrong++ == 0) first = {x, y};
        }
      EXPECT_EQ(wrong, 0) << "first at " << first.x << "," << first.y << " in a " << c.size.x << "x" << c.size.y
                          << " box rounded " << c.rounding << (antiAliased ? " anti-aliased" : "");
    }
  }
}

}  // namespace
}  // namespace dr

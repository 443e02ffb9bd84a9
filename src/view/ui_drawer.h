#pragma once
// Draws the scene's UI widgets with Dear ImGui in the game's style and feeds the player's
// pointing back in: clicks and the presses and releases of hold controls are queued on the
// engine, which delivers them at the top of the next frame; slider drags go through
// Slider::setValue, text edits ending through onEndEdit.
// Also draws the ad banners and the full-screen ad card, which takes the pointer while open.
#include <imgui.h>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui.h"
#include "engine/ui_layout.h"
#include "view/window_module.h"

namespace dr {

class AdOverlay;
class Engine;
class Scene;
class SceneObject;

// The game's palette, shared by every screen: dusk blue cards, dust orange for actions, warm
// white type. Widgets left at the default white colour take these.
namespace palette {
inline constexpr ImU32 kPanel = IM_COL32(31, 36, 51, 245);
inline constexpr ImU32 kPanelEdge = IM_COL32(245, 140, 36, 150);
inline constexpr ImU32 kText = IM_COL32(247, 242, 230, 255);
inline constexpr ImU32 kTextShadow = IM_COL32(0, 0, 0, 150);
inline constexpr ImU32 kAccent = IM_COL32(245, 140, 36, 255);
inline constexpr ImU32 kAccentHover = IM_COL32(250, 164, 64, 255);
inline constexpr ImU32 kAccentPressed = IM_COL32(196, 100, 24, 255);
inline constexpr ImU32 kDisabled = IM_COL32(72, 76, 88, 235);
inline constexpr ImU32 kDisabledText = IM_COL32(158, 162, 176, 255);
inline constexpr ImU32 kSand = IM_COL32(228, 200, 150, 255);
}  // namespace palette

// Reference-pixel sizes of the type styles.
float referenceFontSize(TextStyle style);

class UiDrawer {
public:
  explicit UiDrawer(Engine& engine) : engine_(engine) { items_.reserve(512); heldNow_.reserve(16); heldBefore_.reserve(16); }

  // Fonts indexed by TextStyle (Body, Small, Title, Huge), rasterised at `fontPixels` each.
  void setFonts(const std::array<ImFont*, 4>& fonts) { fonts_ = fonts; }
  // `close` is the card's close control.
  void setAdOverlay(const AdOverlay* overlay, std::function<void()> close) {
    overlay_ = overlay;
    closeAd_ = std::move(close);
  }

  // Every label, button text, hint and ad card text is drawn through it; unset, as written.
  void setTranslator(TextTranslator translator) { translator_ = std::move(translator); }
  // Whether the player's last input was a mouse (else a finger): a first-run pointer says so.
  void setMouseLast(bool mouse) { mouseLast_ = mouse; }

  // Inside an ImGui frame. `pointers` are window positions (ImGui display units) pressed now:
  // the mouse's left button and every finger on a touch screen, for hold controls.
  void draw(Scene& scene, glm::vec2 displaySize, std::span<const glm::vec2> pointers);

  // Whether the scene shows a tilt control this frame (the view then tilts by the pointer).
  bool tiltShown() const { return tiltShown_; }
  const UiLayout& layout() const { return layout_; }
  // True while a text field has the keyboard.
  bool typing() const { return typing_; }

private:
  struct Item {
    Widget* widget;
    int sortOrder;
    uint32_t seq;
    ImVec2 a, b;  // window rectangle
  };

  void collect(Scene& scene);
  void collectSubtree(SceneObject& o, int sortOrder, bool haveOrder, uint32_t& seq);
  static bool catchesPointer(const Widget& w);
  // The widget drawn on top at a window position that takes the pointer there, if any.
  const Widget* topmostAt(glm::vec2 p) const;
  bool typingIn(const TextField& f) const { return typingField_ == &f; }
  // What is drawn for a scene's text; valid until the next call.
  std::string_view shown(std::string_view english);
  float textWidth(TextStyle style, std::string_view str) const;
  // An icon and a text laid side by side inside a box, aligned as a group.
  void iconAndText(ImDrawList* dl, Icon icon, ImU32 iconCol, TextStyle style, std::string_view str, ImVec2 a,
                   ImVec2 b, Align align, ImU32 col);
  void drawPanel(ImDrawList* dl, Panel& p, ImVec2 a, ImVec2 b);
  void drawLabel(ImDrawList* dl, TextLabel& t, ImVec2 a, ImVec2 b);
  void drawButton(ImDrawList* dl, Button& btn, ImVec2 a, ImVec2 b, bool interactive,
                  std::span<const glm::vec2> pointers);
  void drawSlider(ImDrawList* dl, Slider& s, ImVec2 a, ImVec2 b, bool interactive);
  void drawTextField(TextField& f, ImVec2 a, ImVec2 b, bool interactive);
  void drawGauge(ImDrawList* dl, Gauge& g, ImVec2 a, ImVec2 b);
  void drawMinimap(ImDrawList* dl, Minimap& m, ImVec2 a, ImVec2 b);
  void drawAds(glm::vec2 displaySize);
  void releaseStaleHolds();
  void text(ImDrawList* dl, TextStyle style, const char* begin, const char* end, ImVec2 a, ImVec2 b, Align align,
            ImU32 col);
  void text(ImDrawList* dl, TextStyle style, std::string_view str, ImVec2 a, ImVec2 b, Align align, ImU32 col) {
    text(dl, style, str.data(), str.data() + str.size(), a, b, align, col);
  }
  ImFont* font(TextStyle s) const { return fonts_[static_cast<int>(s)] ? fonts_[static_cast<int>(s)] : ImGui::GetFont(); }

  Engine& engine_;
  const AdOverlay* overlay_ = nullptr;
  std::function<void()> closeAd_;
  TextTranslator translator_;
  std::array<char, 512> scratch_{};
  std::array<ImFont*, 4> fonts_{};
  UiLayout layout_;
  std::vector<Item> items_;
  std::vector<Button*> heldNow_, heldBefore_;
  const Widget* pointerTarget_ = nullptr;
  const TextField* typingField_ = nullptr;
  const Slider* draggedSlider_ = nullptr;
  const Scene* scene_ = nullptr;
  uint64_t sceneLoads_ = 0;
  bool tiltShown_ = false;
  bool typing_ = false;
  bool mouseLast_ = true;
};

}  // namespace dr

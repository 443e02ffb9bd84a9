#include "view/ui_drawer.h"

#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "platform/ads/ad_overlay.h"
#include "vehicle/mobile_controls.h"
#include "view/icons.h"

namespace dr {
namespace {

bool isDefaultWhite(const glm::vec4& c) { return c == glm::vec4(1.0f); }

ImU32 toU32(const glm::vec4& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

ImU32 scaleRgb(ImU32 col, float k) {
  ImVec4 v = ImGui::ColorConvertU32ToFloat4(col);
  return ImGui::ColorConvertFloat4ToU32(
      ImVec4(std::min(v.x * k, 1.0f), std::min(v.y * k, 1.0f), std::min(v.z * k, 1.0f), v.w));
}

bool inside(glm::vec2 p, ImVec2 a, ImVec2 b) { return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y; }

}  // namespace

float referenceFontSize(TextStyle style) {
  switch (style) {
    case TextStyle::Small: return 20.0f;
    case TextStyle::Body: return 28.0f;
    case TextStyle::Title: return 44.0f;
    case TextStyle::Huge: return 80.0f;
  }
  return 28.0f;
}

void UiDrawer::collect(Scene& scene) {
  items_.clear();
  tiltShown_ = false;
  uint32_t seq = 0;
  for (auto& up : scene.objects()) {
    SceneObject& o = *up;
    if (!o.activeInHierarchy()) continue;
    for (auto& cp : o.components()) {
      if (auto* mc = dynamic_cast<MobileControls*>(cp.get())) {
        if (mc->enabled && mc->tiltControls && mc->tiltControls->activeInHierarchy()) tiltShown_ = true;
        continue;
      }
      auto* w = dynamic_cast<Widget*>(cp.get());
      if (!w || !w->enabled) continue;
      bool hidden = false;
      int sortOrder = 0;
      bool haveOrder = false;
      for (SceneObject* a = &o; a && !hidden; a = a->parent())
        if (auto* canvas = a->get<Canvas>()) {
          if (!canvas->enabled) hidden = true;
          if (!haveOrder) {
            sortOrder = canvas->sortOrder;
            haveOrder = true;
          }
        }
      if (!hidden) items_.push_back({w, sortOrder, seq++});
    }
  }
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.seq < b.seq;
  });
}

void UiDrawer::text(ImDrawList* dl, TextStyle style, const char* begin, const char* end, ImVec2 a, ImVec2 b,
                    Align align, ImU32 col) {
  if (!end) end = begin + std::strlen(begin);
  if (begin == end) return;
  ImFont* f = font(style);
  float size = referenceFontSize(style) * layout_.scale;
  int lines = 0;
  float widest = 0.0f;
  for (const char* ls = begin; ls < end;) {
    const char* le = static_cast<const char*>(std::memchr(ls, '\n', static_cast<std::size_t>(end - ls)));
    if (!le) le = end;
    widest = std::max(widest, f->CalcTextSizeA(size, FLT_MAX, 0.0f, ls, le).x);
    ++lines;
    ls = le + 1;
  }
  float boxW = b.x - a.x;
  if (widest > boxW && widest > 0.0f) size *= std::max(0.6f, boxW / widest);  // shrink long lines to fit
  float lineH = size * 1.12f;
  float y = a.y + ((b.y - a.y) - lineH * lines) * 0.5f + (lineH - size) * 0.5f;
  float shadow = std::max(1.0f, size * 0.06f);
  for (const char* ls = begin; ls < end;) {
    const char* le = static_cast<const char*>(std::memchr(ls, '\n', static_cast<std::size_t>(end - ls)));
    if (!le) le = end;
    float w = f->CalcTextSizeA(size, FLT_MAX, 0.0f, ls, le).x;
    float x = align == Align::Left ? a.x : align == Align::Right ? b.x - w : a.x + (boxW - w) * 0.5f;
    dl->AddText(f, size, ImVec2(x + shadow, y + shadow), palette::kTextShadow, ls, le);
    dl->AddText(f, size, ImVec2(x, y), col, ls, le);
    y += lineH;
    ls = le + 1;
  }
}

void UiDrawer::drawPanel(ImDrawList* dl, Panel& p, ImVec2 a, ImVec2 b) {
  float r = p.rounding * layout_.scale;
  if (isDefaultWhite(p.color)) {
    dl->AddRectFilled(a, b, palette::kPanel, r);
    dl->AddRect(a, b, palette::kPanelEdge, r, 0, std::max(1.0f, 2.0f * layout_.scale));
  } else {
    dl->AddRectFilled(a, b, toU32(p.color), r);
  }
  if (p.icon != Icon::None) {
    // A wide panel carries text in its middle: its icon goes to the left end.
    float w = b.x - a.x, h = b.y - a.y;
    float s = std::min(w, h) * 0.7f;
    ImVec2 c = w > h * 1.5f ? ImVec2(a.x + h * 0.5f, (a.y + b.y) * 0.5f) : ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    drawIcon(dl, p.icon, c, s, w > h * 1.5f ? scaleRgb(palette::kSand, 0.9f) : palette::kSand);
  }
}

void UiDrawer::drawLabel(ImDrawList* dl, TextLabel& t, ImVec2 a, ImVec2 b) {
  ImU32 col = isDefaultWhite(t.color) ? palette::kText : toU32(t.color);
  if (t.icon != Icon::None) {
    float s = std::min(b.y - a.y, referenceFontSize(t.style) * layout_.scale * 1.2f);
    float w = t.text.empty() ? 0.0f
                             : font(t.style)->CalcTextSizeA(referenceFontSize(t.style) * layout_.scale, FLT_MAX, 0.0f,
                                                            t.text.c_str()).x;
    float gap = s * 0.3f;
    float left = t.align == Align::Left ? a.x
                 : t.align == Align::Right ? b.x - w - s - gap
                                           : (a.x + b.x - w - s - gap) * 0.5f;
    left = std::max(left, a.x);
    drawIcon(dl, t.icon, ImVec2(left + s * 0.5f, (a.y + b.y) * 0.5f), s, t.icon == Icon::Coin ? 0 : col);
    a.x = left + s + gap;
    const char* s0 = t.text.c_str();
    text(dl, t.style, s0, s0 + t.text.size(), a, b, Align::Left, col);
    return;
  }
  const char* s0 = t.text.c_str();
  text(dl, t.style, s0, s0 + t.text.size(), a, b, t.align, col);
}

void UiDrawer::drawButton(ImDrawList* dl, Button& btn, ImVec2 a, ImVec2 b, bool interactive,
                          std::span<const glm::vec2> pointers) {
  ImGui::SetCursorScreenPos(a);
  // Pressed and released inside: InvisibleButton reports the click on release.
  bool released = ImGui::InvisibleButton("##b", ImVec2(std::max(1.0f, b.x - a.x), std::max(1.0f, b.y - a.y)));
  bool hovered = ImGui::IsItemHovered();
  bool active = ImGui::IsItemActive();
  bool usable = interactive && btn.interactable;
  if (released && usable) engine_.click(btn.object());

  bool hold = !btn.onDown.empty() || !btn.onUp.empty();
  if (hold && usable) {
    bool pressed = std::any_of(pointers.begin(), pointers.end(), [&](glm::vec2 p) { return inside(p, a, b); });
    if (pressed) {
      heldNow_.push_back(&btn);
      if (!btn.held) {
        btn.held = true;
        callAll(btn.onDown);
      }
    }
  }

  bool down = usable && (active || btn.held);
  ImU32 base = !usable ? palette::kDisabled : isDefaultWhite(btn.color) ? palette::kAccent : toU32(btn.color);
  ImU32 face = !usable ? base : down ? scaleRgb(base, 0.8f) : hovered ? scaleRgb(base, 1.15f) : base;
  float h = b.y - a.y;
  float r = std::min(h * 0.3f, 18.0f * layout_.scale);
  float lip = std::max(2.0f, 5.0f * layout_.scale);
  float press = down ? lip * 0.6f : 0.0f;
  dl->AddRectFilled(ImVec2(a.x, a.y + lip), ImVec2(b.x, b.y), scaleRgb(base, 0.55f), r);
  dl->AddRectFilled(ImVec2(a.x, a.y + press), ImVec2(b.x, b.y - lip + press), face, r);
  ImVec2 fa(a.x, a.y + press), fb(b.x, b.y - lip + press);
  ImU32 textCol = usable ? palette::kText : palette::kDisabledText;
  if (btn.icon != Icon::None) {
    float s = std::min(fb.y - fa.y, fb.x - fa.x) * 0.62f;
    if (btn.label.empty()) {
      drawIcon(dl, btn.icon, ImVec2((fa.x + fb.x) * 0.5f, (fa.y + fb.y) * 0.5f), s, textCol);
    } else {
      float pad = (fb.y - fa.y - s) * 0.5f;
      drawIcon(dl, btn.icon, ImVec2(fa.x + pad + s * 0.5f, (fa.y + fb.y) * 0.5f), s, textCol);
      fa.x += pad + s;
    }
  }
  if (btn.icon == Icon::Lock && !btn.label.empty()) {
    // The lock already says it; the label stays readable but dimmed.
    textCol = palette::kDisabledText;
  }
  const char* s0 = btn.label.c_str();
  text(dl, btn.style, s0, s0 + btn.label.size(), fa, fb, Align::Center, textCol);
}

void UiDrawer::drawSlider(ImDrawList* dl, Slider& s, ImVec2 a, ImVec2 b, bool interactive) {
  ImGui::SetCursorScreenPos(a);
  ImGui::InvisibleButton("##s", ImVec2(std::max(1.0f, b.x - a.x), std::max(1.0f, b.y - a.y)));
  bool vertical = (b.y - a.y) > (b.x - a.x) * 1.5f;
  float range = s.maxValue - s.minValue;
  if (interactive && ImGui::IsItemActive() && range > 0.0f) {
    ImVec2 m = ImGui::GetIO().MousePos;
    float t = vertical ? (b.y - m.y) / (b.y - a.y) : (m.x - a.x) / (b.x - a.x);
    float v = s.minValue + std::clamp(t, 0.0f, 1.0f) * range;
    if (s.wholeNumbers) v = std::round(v);
    if (std::abs(v - s.value) > range * 1e-4f) s.setValue(v);
  }
  float t = range > 0.0f ? std::clamp((s.value - s.minValue) / range, 0.0f, 1.0f) : 0.0f;
  ImU32 fill = isDefaultWhite(s.color) ? palette::kAccent : toU32(s.color);
  if (vertical) {
    float cx = (a.x + b.x) * 0.5f, hw = (b.x - a.x) * 0.18f;
    dl->AddRectFilled(ImVec2(cx - hw, a.y), ImVec2(cx + hw, b.y), palette::kPanel, hw);
    float y = b.y - t * (b.y - a.y);
    dl->AddRectFilled(ImVec2(cx - hw, y), ImVec2(cx + hw, b.y), fill, hw);
    dl->AddCircleFilled(ImVec2(cx, y), (b.x - a.x) * 0.42f, palette::kSand, 24);
  } else {
    float cy = (a.y + b.y) * 0.5f, hh = (b.y - a.y) * 0.18f;
    dl->AddRectFilled(ImVec2(a.x, cy - hh), ImVec2(b.x, cy + hh), palette::kPanel, hh);
    float x = a.x + t * (b.x - a.x);
    dl->AddRectFilled(ImVec2(a.x, cy - hh), ImVec2(x, cy + hh), fill, hh);
    dl->AddCircleFilled(ImVec2(x, cy), (b.y - a.y) * 0.42f, palette::kSand, 24);
    dl->AddCircle(ImVec2(x, cy), (b.y - a.y) * 0.42f, scaleRgb(fill, 0.7f), 24, 2.0f * layout_.scale);
  }
}

void UiDrawer::drawTextField(TextField& f, ImVec2 a, ImVec2 b, bool interactive) {
  ImFont* fnt = font(TextStyle::Body);
  float px = referenceFontSize(TextStyle::Body) * layout_.scale;
  ImGui::PushFont(fnt);
  ImGui::SetWindowFontScale(px / fnt->FontSize);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(10.0f * layout_.scale, std::max(0.0f, (b.y - a.y - px) * 0.5f)));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 10.0f * layout_.scale);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f * layout_.scale);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, palette::kPanel);
  ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, IM_COL32(40, 34, 30, 220));
  ImGui::PushStyleColor(ImGuiCol_FrameBgActive, IM_COL32(50, 42, 36, 235));
  ImGui::PushStyleColor(ImGuiCol_Border, palette::kPanelEdge);
  ImGui::PushStyleColor(ImGuiCol_Text, palette::kText);
  ImGui::PushStyleColor(ImGuiCol_TextDisabled, palette::kDisabledText);
  ImGui::SetCursorScreenPos(a);
  ImGui::SetNextItemWidth(b.x - a.x);
  if (!interactive) ImGui::BeginDisabled();
  ImGui::InputTextWithHint("##t", f.placeholder.c_str(), &f.text);
  if (!interactive) ImGui::EndDisabled();
  if (f.maxLength && f.text.size() > f.maxLength) f.text.resize(f.maxLength);
  if (ImGui::IsItemActive()) typing_ = true;
  if (ImGui::IsItemDeactivatedAfterEdit()) callAll(f.onEndEdit);
  ImGui::PopStyleColor(6);
  ImGui::PopStyleVar(3);
  ImGui::SetWindowFontScale(1.0f);
  ImGui::PopFont();
}

void UiDrawer::releaseStaleHolds() {
  for (Button* b : heldBefore_)
    if (std::find(heldNow_.begin(), heldNow_.end(), b) == heldNow_.end() && b->held) {
      b->held = false;
      callAll(b->onUp);
    }
  std::swap(heldBefore_, heldNow_);
  heldNow_.clear();
}

void UiDrawer::drawAds(glm::vec2 display) {
  if (!overlay_) return;
  ImDrawList* fg = ImGui::GetForegroundDrawList();
  const float k = layout_.scale;
  for (const BannerCard& bc : overlay_->banners()) {
    glm::vec2 p = layout_.toWindow({static_cast<float>(bc.rect.x), static_cast<float>(bc.rect.y)});
    glm::vec2 q = p + glm::vec2(static_cast<float>(bc.rect.width), static_cast<float>(bc.rect.height)) * k;
    ImVec2 a(p.x, p.y), b(q.x, q.y);
    fg->AddRectFilled(a, b, IM_COL32(250, 250, 246, 245), 4.0f * k);
    fg->AddRect(a, b, IM_COL32(70, 110, 200, 255), 4.0f * k, 0, 2.0f * k);
    ImVec2 tagB(a.x + 34 * k, a.y + 20 * k);
    fg->AddRectFilled(a, tagB, IM_COL32(70, 110, 200, 255), 4.0f * k);
    text(fg, TextStyle::Small, "AD", nullptr, a, tagB, Align::Center, IM_COL32(255, 255, 255, 255));
    const char* id = bc.adUnitId.c_str();
    ImVec2 ta(a.x + 40 * k, a.y), tb(b.x - 6 * k, b.y);
    float size = referenceFontSize(TextStyle::Small) * k * 0.8f;
    ImFont* f = font(TextStyle::Small);
    fg->AddText(f, size * 1.25f, ImVec2(ta.x, ta.y + (tb.y - ta.y) * 0.5f - size * 1.2f), IM_COL32(30, 40, 70, 255),
                "Sponsored");
    fg->AddText(f, size, ImVec2(ta.x, ta.y + (tb.y - ta.y) * 0.5f + size * 0.1f), IM_COL32(90, 90, 100, 255), id);
  }

  const AdCard* card = overlay_->current();
  if (!card) return;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(display.x, display.y));
  ImGui::SetNextWindowFocus();
  ImGui::Begin("##ad_card", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(ImVec2(0, 0), ImVec2(display.x, display.y), IM_COL32(0, 0, 0, 215));
  glm::vec2 p = layout_.toWindow({160.0f, 90.0f}), q = layout_.toWindow({1120.0f, 630.0f});
  ImVec2 a(p.x, p.y), b(q.x, q.y);
  dl->AddRectFilled(a, b, IM_COL32(245, 246, 250, 255), 16 * k);
  ImU32 band = card->network == AdSource::FirstNetwork ? IM_COL32(66, 103, 210, 255) : IM_COL32(32, 160, 120, 255);
  dl->AddRectFilled(a, ImVec2(b.x, a.y + 90 * k), band, 16 * k, ImDrawFlags_RoundCornersTop);
  text(dl, TextStyle::Title, "Advertisement", nullptr, ImVec2(a.x + 30 * k, a.y), ImVec2(b.x - 120 * k, a.y + 90 * k),
       Align::Left, IM_COL32(255, 255, 255, 255));
  const char* network = card->network == AdSource::FirstNetwork ? "First ad network" : "Second ad network";
  text(dl, TextStyle::Title, network, nullptr, ImVec2(a.x, a.y + 150 * k), ImVec2(b.x, a.y + 230 * k), Align::Center,
       IM_COL32(40, 44, 60, 255));
  const char* id = card->adUnitId.c_str();
  text(dl, TextStyle::Body, id, id + card->adUnitId.size(), ImVec2(a.x, a.y + 240 * k), ImVec2(b.x, a.y + 300 * k),
       Align::Center, IM_COL32(90, 94, 110, 255));
  if (card->testMode) {
    ImVec2 ta(a.x + 380 * k, a.y + 340 * k), tb(b.x - 380 * k, a.y + 400 * k);
    dl->AddRectFilled(ta, tb, IM_COL32(255, 200, 60, 255), 10 * k);
    text(dl, TextStyle::Body, "TEST AD", nullptr, ta, tb, Align::Center, IM_COL32(60, 40, 0, 255));
  }
  text(dl, TextStyle::Small, "Close the ad to go back to the game", nullptr, ImVec2(a.x, b.y - 80 * k),
       ImVec2(b.x, b.y - 30 * k), Align::Center, IM_COL32(110, 110, 120, 255));
  // The close control: a round cross at the card's top-right corner.
  float r = 30.0f * k;
  ImVec2 c(b.x - 50 * k, a.y + 45 * k);
  ImGui::SetCursorScreenPos(ImVec2(c.x - r, c.y - r));
  bool close = ImGui::InvisibleButton("##ad_close", ImVec2(2 * r, 2 * r));
  bool hov = ImGui::IsItemHovered();
  dl->AddCircleFilled(c, r, hov ? IM_COL32(255, 255, 255, 255) : IM_COL32(235, 235, 240, 255), 24);
  float x = r * 0.45f;
  dl->AddLine(ImVec2(c.x - x, c.y - x), ImVec2(c.x + x, c.y + x), IM_COL32(40, 40, 50, 255), 4 * k);
  dl->AddLine(ImVec2(c.x - x, c.y + x), ImVec2(c.x + x, c.y - x), IM_COL32(40, 40, 50, 255), 4 * k);
  ImGui::End();
  if (close && closeAd_) closeAd_();
}

void UiDrawer::draw(Scene& scene, glm::vec2 displaySize, std::span<const glm::vec2> pointers) {
  if (&scene != scene_ || engine_.sceneLoads() != sceneLoads_) {
    // The old scene's buttons are gone with it.
    heldBefore_.clear();
    heldNow_.clear();
    scene_ = &scene;
    sceneLoads_ = engine_.sceneLoads();
  }
  layout_ = UiLayout::fit(displaySize);
  typing_ = false;
  collect(scene);
  const bool interactive = !(overlay_ && overlay_->isShowing());

  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(displaySize.x, displaySize.y));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::Begin("##game_ui", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoScrollWithMouse |
                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoNav);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  for (const Item& it : items_) {
    Widget* w = it.widget;
    glm::vec2 p = layout_.toWindow(w->screenPos());
    glm::vec2 q = p + w->size * layout_.scale;
    ImVec2 a(p.x, p.y), b(q.x, q.y);
    ImGui::PushID(w);
    if (auto* btn = dynamic_cast<Button*>(w)) drawButton(dl, *btn, a, b, interactive, pointers);
    else if (auto* s = dynamic_cast<Slider*>(w)) drawSlider(dl, *s, a, b, interactive);
    else if (auto* f = dynamic_cast<TextField*>(w)) drawTextField(*f, a, b, interactive);
    else if (auto* t = dynamic_cast<TextLabel*>(w)) drawLabel(dl, *t, a, b);
    else if (auto* pn = dynamic_cast<Panel*>(w)) drawPanel(dl, *pn, a, b);
    ImGui::PopID();
  }
  ImGui::End();
  ImGui::PopStyleVar(2);
  releaseStaleHolds();
  drawAds(displaySize);
}

}  // namespace dr

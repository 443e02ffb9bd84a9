#include "view/ui_drawer.h"

#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "engine/ad_overlay.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "vehicle/mobile_controls.h"
#include "view/control_widgets.h"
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

// What the stand-in ads advertise: the ad unit's identifier is for the logs, not for the player.
constexpr std::string_view kStandInAd = "Your ad could be here";

bool inside(glm::vec2 p, ImVec2 a, ImVec2 b) { return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y; }

// A rounded box as ImGui fills it: one fan from its first corner, every triangle reaching across
// the whole box. A software rasteriser shades each 4x4 block a triangle edge crosses once per
// triangle, so those long slivers cost it several times the box's pixels; and it fills the two
// triangles of an upright rectangle without any edge tests, at about half the cost of two
// triangles (the UI pass keeps such pairs in step for it). So the same outline is laid again: a
// small fan in each corner, and the middle as three rectangles (the band between the side edges
// and a strip above and below it) with a triangle between them and each corner's chord. The
// rectangles' inner corners are four points more; the ends of each straight edge, a hair off
// level in ImGui's arithmetic, are made exactly level.
//
// Filled without ImGui's anti-aliased fringe: that feather, a pixel wide round the box, is a thin
// strip of partly covered blocks along every edge, a third of what the boxes cost the rasteriser,
// for a softening of their edges that is hard to see.
void fillRoundedRect(ImDrawList* dl, ImVec2 a, ImVec2 b, ImU32 col, float r = 0.0f, ImDrawFlags flags = 0) {
  const int idx0 = dl->IdxBuffer.Size, vtx0 = dl->VtxBuffer.Size;
  const ImDrawListFlags listFlags = dl->Flags;
  dl->Flags &= ~ImDrawListFlags_AntiAliasedFill;
  dl->AddRectFilled(a, b, col, r, flags);
  dl->Flags = listFlags;
  const int idxN = dl->IdxBuffer.Size - idx0, vtxN = dl->VtxBuffer.Size - vtx0;
  // The fan's triangles, over the polygon's points in order.
  const int n = idxN == 3 * vtxN - 6 ? vtxN : 0;
  constexpr int kMaxPoints = 64;
  if (n < 12 || n > kMaxPoints) return;
  ImDrawIdx* idx = dl->IdxBuffer.Data + idx0;
  std::array<ImDrawIdx, kMaxPoints> pt{};
  pt[0] = idx[0];
  for (int j = 1; j < n - 1; ++j) pt[j] = idx[3 * (j - 1) + 1];
  pt[n - 1] = idx[3 * (n - 3) + 2];
  ImDrawVert* v = dl->VtxBuffer.Data + dl->_CmdHeader.VtxOffset;
  std::array<float, kMaxPoints> len{};
  for (int j = 0; j < n; ++j) {
    const ImVec2 p = v[pt[j]].pos, q = v[pt[(j + 1) % n]].pos;
    len[j] = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
  }
  // The four straight sides are the four longest edges, well clear of any step along an arc.
  std::array<int, kMaxPoints> order{};
  for (int j = 0; j < n; ++j) order[j] = j;
  std::partial_sort(order.begin(), order.begin() + 5, order.begin() + n, [&](int x, int y) { return len[x] > len[y]; });
  if (len[order[3]] < 4.0f * len[order[4]]) return;
  std::array<int, 4> side{order[0], order[1], order[2], order[3]};
  std::sort(side.begin(), side.end());
  for (int k = 0; k < 4; ++k)  // every corner an arc of two points or more
    if ((side[(k + 1) % 4] - side[k] + n) % n < 2) return;
  // Each side's two ends, named by where the side lies; they come in turn round the outline.
  struct Edge {
    ImDrawVert *from, *to;
  };
  Edge top{}, right{}, bottom{}, left{};
  for (int k = 0; k < 4; ++k) {
    Edge e{&v[pt[side[k]]], &v[pt[(side[k] + 1) % n]]};
    const ImVec2 d(e.to->pos.x - e.from->pos.x, e.to->pos.y - e.from->pos.y);
    Edge& named = std::abs(d.x) > std::abs(d.y) ? (d.x > 0 ? top : bottom) : (d.y > 0 ? right : left);
    named = e;
  }
  if (!top.from || !right.from || !bottom.from || !left.from) return;
  auto level = [](float& p, float& q) { p = q = (p + q) * 0.5f; };
  level(top.from->pos.y, top.to->pos.y);
  level(bottom.from->pos.y, bottom.to->pos.y);
  level(left.from->pos.x, left.to->pos.x);
  level(right.from->pos.x, right.to->pos.x);
  level(left.to->pos.y, right.from->pos.y);  // the band's top
  level(right.to->pos.y, left.from->pos.y);  // and its bottom
  // The strips' inner corners, in the same colour and at the same texel as the outline.
  const ImDrawVert corner = *top.from;
  const ImVec2 inner[4] = {{top.from->pos.x, left.to->pos.y}, {top.to->pos.x, right.from->pos.y},
                           {bottom.from->pos.x, right.to->pos.y}, {bottom.to->pos.x, left.from->pos.y}};
  const auto vi = [&](const ImDrawVert* p) { return static_cast<ImDrawIdx>(p - v); };
  const auto first = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
  const ImDrawIdx tl = first, tr = first + 1, br = first + 2, bl = first + 3;
  std::array<ImDrawIdx, 3 * (kMaxPoints + 2)> tris{};
  int w = 0;
  auto tri = [&](ImDrawIdx x, ImDrawIdx y, ImDrawIdx z) {
    tris[w++] = x;
    tris[w++] = y;
    tris[w++] = z;
  };
  // The rectangles first, each as its two halves in turn.
  tri(vi(left.to), vi(right.from), vi(right.to));
  tri(vi(left.to), vi(right.to), vi(left.from));
  tri(vi(top.from), vi(top.to), tr);
  tri(vi(top.from), tr, tl);
  tri(bl, br, vi(bottom.from));
  tri(bl, vi(bottom.from), vi(bottom.to));
  tri(vi(left.to), vi(top.from), tl);
  tri(vi(top.to), vi(right.from), tr);
  tri(vi(right.to), vi(bottom.from), br);
  tri(vi(bottom.to), vi(left.from), bl);
  for (int k = 0; k < 4; ++k) {  // the corners' arcs
    const int from = side[k] + 1, to = side[(k + 1) % 4] + (k == 3 ? n : 0);
    for (int j = from + 1; j < to; ++j) tri(pt[from % n], pt[j % n], pt[(j + 1) % n]);
  }
  // As many as the fan's in its place, the four more after them.
  const int inPlace = 3 * (n - 2);
  std::copy(tris.begin(), tris.begin() + inPlace, idx);
  dl->PrimReserve(w - inPlace, 4);
  for (const ImVec2& p : inner) dl->PrimWriteVtx(p, corner.uv, corner.col);
  for (int j = inPlace; j < w; ++j) dl->PrimWriteIdx(tris[j]);
}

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
  // Depth first through the hierarchy, siblings in creation order: a panel shown later than its
  // siblings draws with its whole subtree above them, as a card laid on the table would.
  for (auto& up : scene.objects())
    if (!up->parent()) collectSubtree(*up, 0, false, seq);
  std::stable_sort(items_.begin(), items_.end(),
                   [](const Item& a, const Item& b) { return a.sortOrder < b.sortOrder; });
  for (Item& it : items_) {
    const WidgetRect r = layout_.place(*it.widget);
    const glm::vec2 p = r.min, q = r.min + r.size;
    it.a = ImVec2(p.x, p.y);
    it.b = ImVec2(q.x, q.y);
  }
}

void UiDrawer::collectSubtree(SceneObject& o, int sortOrder, bool haveOrder, uint32_t& seq) {
  if (!o.activeSelf()) return;
  if (auto* canvas = o.get<Canvas>()) {
    if (!canvas->enabled) return;
    if (!haveOrder) {
      sortOrder = canvas->sortOrder;
      haveOrder = true;
    }
  }
  for (auto& cp : o.components()) {
    if (auto* mc = dynamic_cast<MobileControls*>(cp.get())) {
      if (mc->enabled && mc->tiltControls && mc->tiltControls->activeInHierarchy()) tiltShown_ = true;
      continue;
    }
    auto* w = dynamic_cast<Widget*>(cp.get());
    if (w && w->enabled) items_.push_back({w, sortOrder, seq++, {}, {}});
  }
  for (SceneObject* c : o.children()) collectSubtree(*c, sortOrder, haveOrder, seq);
}

// A widget takes the pointer when it is a control or a panel you can see; clear frames and
// texts let it through to what lies under them.
bool UiDrawer::catchesPointer(const Widget& w) {
  if (dynamic_cast<const Button*>(&w) || dynamic_cast<const Slider*>(&w) || dynamic_cast<const TextField*>(&w))
    return true;
  return dynamic_cast<const Panel*>(&w) && w.color.a > 0.05f;
}

const Widget* UiDrawer::topmostAt(glm::vec2 p) const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if (inside(p, it->a, it->b) && catchesPointer(*it->widget)) return it->widget;
  return nullptr;
}

void UiDrawer::text(ImDrawList* dl, TextStyle style, const char* begin, const char* end, ImVec2 a, ImVec2 b,
                    Align align, ImU32 col) {
  if (!end) end = begin + std::strlen(begin);
  if (begin == end) return;
  ImFont* f = font(style);
  float size = referenceFontSize(style) * layout_.scale;
  const float boxW = std::max(1.0f, b.x - a.x), boxH = b.y - a.y;

  // Lines: the text's own breaks, and word wrapping where a long line would not fit but the box
  // has room for more lines; what still does not fit is shrunk, never spilled over the box.
  std::array<std::pair<const char*, const char*>, 8> lines{};
  std::size_t count = 0;
  auto split = [&](float wrapW) {
    count = 0;
    for (const char* ls = begin; ls < end && count < lines.size();) {
      const char* le = static_cast<const char*>(std::memchr(ls, '\n', static_cast<std::size_t>(end - ls)));
      if (!le) le = end;
      while (ls < le && count < lines.size()) {
        const char* cut = le;
        if (wrapW > 0.0f && f->CalcTextSizeA(size, FLT_MAX, 0.0f, ls, le).x > wrapW) {
          cut = f->CalcWordWrapPositionA(size / f->FontSize, ls, le, wrapW);
          // Words are never broken: a line without a space to break at stays whole and shrinks.
          if (cut <= ls || (*cut != ' ' && cut[-1] != ' ')) cut = le;
        }
        const char* next = cut;
        while (next < le && *next == ' ') ++next;
        while (cut > ls && cut[-1] == ' ') --cut;
        lines[count++] = {ls, cut};
        ls = next;
      }
      ls = le + 1;
    }
  };
  split(0.0f);
  auto widestLine = [&] {
    float widest = 0.0f;
    for (std::size_t i = 0; i < count; ++i)
      widest = std::max(widest, f->CalcTextSizeA(size, FLT_MAX, 0.0f, lines[i].first, lines[i].second).x);
    return widest;
  };
  float widest = widestLine();
  if (widest > boxW * 1.02f && count == 1 && boxH >= size * 1.12f * 2.0f) {
    split(boxW);
    widest = widestLine();
    if (size * 1.12f * static_cast<float>(count) > boxH) {  // wrapping did not help: one line, shrunk
      split(0.0f);
      widest = widestLine();
    }
  }
  if (widest > boxW) size *= boxW / widest;
  float lineH = size * 1.12f;
  if (lineH * static_cast<float>(count) > boxH && count > 1) {
    size *= boxH / (lineH * static_cast<float>(count));
    lineH = size * 1.12f;
  }
  float y = a.y + (boxH - lineH * static_cast<float>(count)) * 0.5f + (lineH - size) * 0.5f;
  float shadow = std::max(1.0f, size * 0.06f);
  for (std::size_t i = 0; i < count; ++i) {
    auto [ls, le] = lines[i];
    float w = f->CalcTextSizeA(size, FLT_MAX, 0.0f, ls, le).x;
    float x = align == Align::Left ? a.x : align == Align::Right ? b.x - w : a.x + (boxW - w) * 0.5f;
    dl->AddText(f, size, ImVec2(x + shadow, y + shadow), palette::kTextShadow, ls, le);
    dl->AddText(f, size, ImVec2(x, y), col, ls, le);
    y += lineH;
  }
}

std::string_view UiDrawer::shown(std::string_view english) {
  return translator_ ? translator_(english, scratch_) : english;
}

float UiDrawer::textWidth(TextStyle style, std::string_view str) const {
  float widest = 0.0f;
  const float size = referenceFontSize(style) * layout_.scale;
  for (std::size_t ls = 0; ls <= str.size();) {
    std::size_t le = str.find('\n', ls);
    if (le == std::string::npos) le = str.size();
    widest = std::max(widest, font(style)->CalcTextSizeA(size, FLT_MAX, 0.0f, str.data() + ls, str.data() + le).x);
    ls = le + 1;
  }
  return widest;
}

void UiDrawer::iconAndText(ImDrawList* dl, Icon icon, ImU32 iconCol, TextStyle style, std::string_view str,
                           ImVec2 a, ImVec2 b, Align align, ImU32 col) {
  const float w = b.x - a.x, h = b.y - a.y;
  const char* s0 = str.data();
  if (icon == Icon::None) {
    text(dl, style, s0, s0 + str.size(), a, b, align, col);
    return;
  }
  const float fontPx = referenceFontSize(style) * layout_.scale;
  if (str.empty()) {
    float s = std::min({h, w, fontPx * 1.6f});
    float cx = align == Align::Left ? a.x + s * 0.5f : align == Align::Right ? b.x - s * 0.5f : (a.x + b.x) * 0.5f;
    drawIcon(dl, icon, ImVec2(cx, (a.y + b.y) * 0.5f), s, iconCol);
    return;
  }
  // The icon leads, the text follows; they never share pixels. When the box is too narrow for
  // both at a readable size, the icon gives way to the text.
  float s = std::min(h * 0.92f, fontPx * 1.15f);
  float gap = s * 0.3f;
  const float textW = textWidth(style, str);
  const bool squarish = w < h * 1.6f;
  if (squarish || (textW > w - s - gap && (w - s - gap) < textW * 0.8f)) {
    if (h >= fontPx * 2.1f) {  // a tall narrow box: the icon above, the text below
      float si = std::min({h * 0.46f, w * 0.7f, fontPx * 1.3f});
      float top = a.y + (h - si - fontPx * 1.12f) * 0.5f;
      drawIcon(dl, icon, ImVec2((a.x + b.x) * 0.5f, top + si * 0.5f), si, iconCol);
      text(dl, style, s0, s0 + str.size(), ImVec2(a.x, top + si), ImVec2(b.x, top + si + fontPx * 1.12f), align, col);
      return;
    }
    s = gap = 0.0f;
  }
  const float group = s + gap + std::min(textW, w - s - gap);
  float left = align == Align::Left ? a.x : align == Align::Right ? b.x - group : a.x + (w - group) * 0.5f;
  if (s > 0.0f) drawIcon(dl, icon, ImVec2(left + s * 0.5f, (a.y + b.y) * 0.5f), s, iconCol);
  text(dl, style, s0, s0 + str.size(), ImVec2(left + s + gap, a.y), ImVec2(left + group + 1.0f, b.y), Align::Left, col);
}

void UiDrawer::drawPanel(ImDrawList* dl, Panel& p, ImVec2 a, ImVec2 b) {
  float r = p.rounding * layout_.scale;
  if (isDefaultWhite(p.color)) {
    fillRoundedRect(dl, a, b, palette::kPanel, r);
    dl->AddRect(a, b, palette::kPanelEdge, r, 0, std::max(1.0f, 2.0f * layout_.scale));
  } else {
    fillRoundedRect(dl, a, b, toU32(p.color), r);
  }
  if (p.icon != Icon::None) {
    // An emblem, not a watermark: a wide panel carries text in its middle, so its icon sits at
    // the left end; a big panel keeps it small in its top-left corner.
    float w = b.x - a.x, h = b.y - a.y;
    float s = std::min({w, h, 96.0f * layout_.scale}) * 0.62f;
    ImVec2 c;
    if (std::min(w, h) > 160.0f * layout_.scale) c = ImVec2(a.x + 16.0f * layout_.scale + s * 0.5f, a.y + 16.0f * layout_.scale + s * 0.5f);
    else if (w > h * 1.5f) c = ImVec2(a.x + h * 0.5f, (a.y + b.y) * 0.5f);
    else c = ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    drawIcon(dl, p.icon, c, s, palette::kText);
  }
}

void UiDrawer::drawLabel(ImDrawList* dl, TextLabel& t, ImVec2 a, ImVec2 b) {
  ImU32 col = isDefaultWhite(t.color) ? palette::kText : toU32(t.color);
  const std::string& said = mouseLast_ && !t.mouseText.empty() ? t.mouseText : t.text;
  iconAndText(dl, t.icon, t.icon == Icon::Coin ? 0 : col, t.style, shown(said), a, b, t.align, col);
}

void UiDrawer::drawButton(ImDrawList* dl, Button& btn, ImVec2 a, ImVec2 b, bool interactive,
                          std::span<const glm::vec2> pointers) {
  // Only the widget on top under the pointer becomes an ImGui item: a disabled item would still
  // claim the hover and keep the button drawn over it (a card's) from being clicked.
  bool released = false, hovered = false, active = false;
  if (pointerTarget_ == &btn) {
    ImGui::SetCursorScreenPos(a);
    // Pressed and released inside: InvisibleButton reports the click on release.
    released = ImGui::InvisibleButton("##b", ImVec2(std::max(1.0f, b.x - a.x), std::max(1.0f, b.y - a.y)));
    hovered = ImGui::IsItemHovered();
    active = ImGui::IsItemActive();
  }
  bool usable = interactive && btn.interactable;
  if (released && usable) engine_.queuePointer(PointerEventKind::Click, btn.object());

  bool hold = btn.holdable || !btn.onDown.empty() || !btn.onUp.empty();
  if (hold && usable) {
    bool pressed = std::any_of(pointers.begin(), pointers.end(),
                               [&](glm::vec2 p) { return inside(p, a, b) && topmostAt(p) == &btn; });
    if (pressed) {
      heldNow_.push_back(&btn);
      // Until the engine delivers it at the top of the next frame; one it refused is asked again.
      if (!btn.held) engine_.queuePointer(PointerEventKind::Press, btn.object());
    }
  }

  bool down = usable && (active || btn.held);
  ImU32 base = !usable ? palette::kDisabled : isDefaultWhite(btn.color) ? palette::kAccent : toU32(btn.color);
  ImU32 face = !usable ? base : down ? scaleRgb(base, 0.8f) : hovered ? scaleRgb(base, 1.15f) : base;
  float h = b.y - a.y;
  float r = std::min(h * 0.3f, 18.0f * layout_.scale);
  float lip = std::max(2.0f, 5.0f * layout_.scale);
  float press = down ? lip * 0.6f : 0.0f;
  // Under an opaque face only the strip below the face's straight sides shows: the lip is
  // filled there alone, as a software rasteriser pays for every blended pixel of the HUD.
  const float faceBottom = b.y - lip + press;
  const bool strip = (face & IM_COL32_A_MASK) == IM_COL32_A_MASK && faceBottom - r - 1.0f >= a.y + lip + r;
  if (strip)
    fillRoundedRect(dl, ImVec2(a.x, faceBottom - r - 1.0f), ImVec2(b.x, b.y), scaleRgb(base, 0.55f), r,
                    ImDrawFlags_RoundCornersBottom);
  else
    fillRoundedRect(dl, ImVec2(a.x, a.y + lip), ImVec2(b.x, b.y), scaleRgb(base, 0.55f), r);
  fillRoundedRect(dl, ImVec2(a.x, a.y + press), ImVec2(b.x, faceBottom), face, r);
  ImVec2 fa(a.x, a.y + press), fb(b.x, b.y - lip + press);
  ImU32 textCol = usable ? palette::kText : palette::kDisabledText;
  ImU32 iconCol = textCol;
  if (btn.icon == Icon::Coin) iconCol = 0;
  // A closed button shows a lock where its icon would be.
  const Icon icon = !btn.interactable && btn.icon != Icon::None ? Icon::Lock : btn.icon;
  const float pad = std::min((fb.y - fa.y) * 0.22f, 18.0f * layout_.scale);
  iconAndText(dl, icon, iconCol, btn.style, shown(btn.label), ImVec2(fa.x + pad, fa.y), ImVec2(fb.x - pad, fb.y),
              Align::Center, textCol);
}

void UiDrawer::drawSlider(ImDrawList* dl, Slider& s, ImVec2 a, ImVec2 b, bool interactive) {
  // As for buttons: only the widget on top under the pointer becomes an ImGui item.
  bool dragging = false;
  if (pointerTarget_ == &s) {
    ImGui::SetCursorScreenPos(a);
    ImGui::InvisibleButton("##s", ImVec2(std::max(1.0f, b.x - a.x), std::max(1.0f, b.y - a.y)));
    // The frame of the release counts too: the hand may have moved since the last frame.
    dragging = ImGui::IsItemActive() || ImGui::IsItemDeactivated();
    draggedSlider_ = ImGui::IsItemActive() ? &s : nullptr;
  }
  bool vertical = (b.y - a.y) > (b.x - a.x) * 1.5f;
  // The knob travels between its own radius in from either end, so it never pokes out of the
  // slider's box onto what stands beside it.
  const float knob = (vertical ? b.x - a.x : b.y - a.y) * 0.42f;
  const ImVec2 ta = vertical ? ImVec2(a.x, a.y + knob) : ImVec2(a.x + knob, a.y);
  const ImVec2 tb = vertical ? ImVec2(b.x, b.y - knob) : ImVec2(b.x - knob, b.y);
  float range = s.maxValue - s.minValue;
  if (interactive && dragging && range > 0.0f) {
    ImVec2 m = ImGui::GetIO().MousePos;
    float t = vertical ? (tb.y - m.y) / std::max(1.0f, tb.y - ta.y) : (m.x - ta.x) / std::max(1.0f, tb.x - ta.x);
    float v = s.minValue + std::clamp(t, 0.0f, 1.0f) * range;
    if (s.wholeNumbers) v = std::round(v);
    if (std::abs(v - s.value) > range * 1e-4f) s.setValue(v);
  }
  float t = range > 0.0f ? std::clamp((s.value - s.minValue) / range, 0.0f, 1.0f) : 0.0f;
  ImU32 fill = isDefaultWhite(s.color) ? palette::kAccent : toU32(s.color);
  // The empty part of the track is darker than any card it may lie on.
  constexpr ImU32 kTrack = IM_COL32(10, 12, 18, 235);
  if (vertical) {
    float cx = (a.x + b.x) * 0.5f, hw = (b.x - a.x) * 0.18f;
    fillRoundedRect(dl, ImVec2(cx - hw, a.y), ImVec2(cx + hw, b.y), kTrack, hw);
    float y = tb.y - t * (tb.y - ta.y);
    fillRoundedRect(dl, ImVec2(cx - hw, y), ImVec2(cx + hw, b.y), fill, hw);
    dl->AddCircleFilled(ImVec2(cx, y), knob, palette::kSand, 24);
  } else {
    float cy = (a.y + b.y) * 0.5f, hh = (b.y - a.y) * 0.18f;
    fillRoundedRect(dl, ImVec2(a.x, cy - hh), ImVec2(b.x, cy + hh), kTrack, hh);
    float x = ta.x + t * (tb.x - ta.x);
    fillRoundedRect(dl, ImVec2(a.x, cy - hh), ImVec2(x, cy + hh), fill, hh);
    dl->AddCircleFilled(ImVec2(x, cy), knob, palette::kSand, 24);
    dl->AddCircle(ImVec2(x, cy), knob, scaleRgb(fill, 0.7f), 24, 2.0f * layout_.scale);
  }
}

void UiDrawer::drawGauge(ImDrawList* dl, Gauge& g, ImVec2 a, ImVec2 b) {
  const float r = (b.y - a.y) * 0.5f;
  constexpr ImU32 kTrack = IM_COL32(10, 12, 18, 200);
  fillRoundedRect(dl, a, b, kTrack, r);
  const float t = std::clamp(g.fraction, 0.0f, 1.0f);
  // Below a rounded end's width the fill would draw outside its bar; it starts as a dot.
  if (t > 0.0f) fillRoundedRect(dl, a, ImVec2(a.x + std::max(2.0f * r, t * (b.x - a.x)), b.y), toU32(g.color), r);
  dl->AddRect(a, b, palette::kPanelEdge, r, 0, std::max(1.0f, 1.5f * layout_.scale));
}

void UiDrawer::drawMinimap(ImDrawList* dl, Minimap& m, ImVec2 a, ImVec2 b) {
  auto at = [&](glm::vec2 f) { return ImVec2(a.x + f.x * (b.x - a.x), a.y + f.y * (b.y - a.y)); };
  const float k = layout_.scale;
  fillRoundedRect(dl, a, b, toU32(m.color), 12.0f * k);
  // The road twice: a dark verge under a sand-coloured lane, so it reads by day and by night.
  for (std::size_t i = 0; i < m.route.size(); ++i) {
    const ImVec2 p = at(m.route[i]), q = at(m.route[(i + 1) % m.route.size()]);
    dl->AddLine(p, q, IM_COL32(10, 12, 18, 220), 9.0f * k);
  }
  for (std::size_t i = 0; i < m.route.size(); ++i) {
    const ImVec2 p = at(m.route[i]), q = at(m.route[(i + 1) % m.route.size()]);
    dl->AddLine(p, q, palette::kSand, 4.0f * k);
  }
  // The opponents under the player, whose dot is larger and ringed.
  for (std::size_t i = m.dots.size(); i-- > 0;) {
    if (!m.dotShown[i]) continue;
    const float r = (i == 0 ? 9.0f : 6.5f) * k;
    dl->AddCircleFilled(at(m.dots[i]), r + 2.0f * k, IM_COL32(10, 12, 18, 255), 16);
    dl->AddCircleFilled(at(m.dots[i]), r, toU32(m.dotColors[i]), 16);
    if (i == 0) dl->AddCircle(at(m.dots[i]), r + 3.5f * k, palette::kText, 20, 2.0f * k);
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
  // Under a card that covers it, the field must not take the pointer; while typing it keeps it.
  const bool covered = pointerTarget_ != &f && !typingIn(f);
  if (!interactive || covered) ImGui::BeginDisabled();
  ImGui::InputTextWithHint("##t", shown(f.placeholder).data(), &f.text);
  if (!interactive || covered) ImGui::EndDisabled();
  if (f.maxLength && f.text.size() > f.maxLength) f.text.resize(f.maxLength);
  if (ImGui::IsItemActive()) {
    typing_ = true;
    typingField_ = &f;
  } else if (typingField_ == &f) {
    typingField_ = nullptr;
  }
  if (ImGui::IsItemDeactivatedAfterEdit()) callAll(f.onEndEdit);
  ImGui::PopStyleColor(6);
  ImGui::PopStyleVar(3);
  ImGui::SetWindowFontScale(1.0f);
  ImGui::PopFont();
}

void UiDrawer::releaseStaleHolds() {
  for (Button* b : heldBefore_)
    if (std::find(heldNow_.begin(), heldNow_.end(), b) == heldNow_.end() && b->held)
      engine_.queuePointer(PointerEventKind::Release, b->object());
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
    fillRoundedRect(fg, a, b, IM_COL32(250, 250, 246, 245), 4.0f * k);
    fg->AddRect(a, b, IM_COL32(70, 110, 200, 255), 4.0f * k, 0, 2.0f * k);
    ImVec2 tagB(a.x + 34 * k, a.y + 20 * k);
    fillRoundedRect(fg, a, tagB, IM_COL32(70, 110, 200, 255), 4.0f * k);
    text(fg, TextStyle::Small, shown("AD"), a, tagB, Align::Center, IM_COL32(255, 255, 255, 255));
    ImVec2 ta(a.x + 40 * k, a.y), tb(b.x - 6 * k, b.y);
    float size = referenceFontSize(TextStyle::Small) * k * 0.8f;
    ImFont* f = font(TextStyle::Small);
    const std::string_view sponsored = shown("Sponsored");
    fg->AddText(f, size * 1.25f, ImVec2(ta.x, ta.y + (tb.y - ta.y) * 0.5f - size * 1.2f), IM_COL32(30, 40, 70, 255),
                sponsored.data(), sponsored.data() + sponsored.size());
    const std::string_view standIn = shown(kStandInAd);
    fg->AddText(f, size, ImVec2(ta.x, ta.y + (tb.y - ta.y) * 0.5f + size * 0.1f), IM_COL32(90, 90, 100, 255),
                standIn.data(), standIn.data() + standIn.size());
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
  fillRoundedRect(dl, ImVec2(0, 0), ImVec2(display.x, display.y), IM_COL32(0, 0, 0, 215));
  glm::vec2 p = layout_.toWindow({160.0f, 90.0f}), q = layout_.toWindow({1120.0f, 630.0f});
  ImVec2 a(p.x, p.y), b(q.x, q.y);
  fillRoundedRect(dl, a, b, IM_COL32(245, 246, 250, 255), 16 * k);
  ImU32 band = card->network == AdSource::FirstNetwork ? IM_COL32(66, 103, 210, 255) : IM_COL32(32, 160, 120, 255);
  fillRoundedRect(dl, a, ImVec2(b.x, a.y + 90 * k), band, 16 * k, ImDrawFlags_RoundCornersTop);
  text(dl, TextStyle::Title, shown("Advertisement"), ImVec2(a.x + 30 * k, a.y), ImVec2(b.x - 120 * k, a.y + 90 * k),
       Align::Left, IM_COL32(255, 255, 255, 255));
  const char* network = card->network == AdSource::FirstNetwork ? "First ad network" : "Second ad network";
  text(dl, TextStyle::Title, shown(network), ImVec2(a.x, a.y + 150 * k), ImVec2(b.x, a.y + 230 * k), Align::Center,
       IM_COL32(40, 44, 60, 255));
  text(dl, TextStyle::Body, shown(kStandInAd), ImVec2(a.x, a.y + 240 * k), ImVec2(b.x, a.y + 300 * k), Align::Center,
       IM_COL32(90, 94, 110, 255));
  if (card->testMode) {
    ImVec2 ta(a.x + 380 * k, a.y + 340 * k), tb(b.x - 380 * k, a.y + 400 * k);
    fillRoundedRect(dl, ta, tb, IM_COL32(255, 200, 60, 255), 10 * k);
    text(dl, TextStyle::Body, shown("TEST AD"), ta, tb, Align::Center, IM_COL32(60, 40, 0, 255));
  }
  text(dl, TextStyle::Small, shown("Close the ad to go back to the game"), ImVec2(a.x, b.y - 80 * k),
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
    typingField_ = nullptr;
    draggedSlider_ = nullptr;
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
  {
    // A slider being dragged keeps the pointer wherever the hand wanders until it lets go.
    ImVec2 m = ImGui::GetIO().MousePos;
    if (std::none_of(items_.begin(), items_.end(), [&](const Item& it) { return it.widget == draggedSlider_; }))
      draggedSlider_ = nullptr;  // hidden while held
    pointerTarget_ = draggedSlider_ ? draggedSlider_ : topmostAt({m.x, m.y});
  }
  for (const Item& it : items_) {
    Widget* w = it.widget;
    ImVec2 a = it.a, b = it.b;
    ImGui::PushID(w);
    if (auto* btn = dynamic_cast<Button*>(w)) drawButton(dl, *btn, a, b, interactive, pointers);
    else if (auto* s = dynamic_cast<Slider*>(w)) {
      // The race's steering wheel and joystick are sliders with a drawing and a drag of their own.
      if (!drawControlSlider(dl, *s, a, b, interactive, layout_.scale, pointers)) drawSlider(dl, *s, a, b, interactive);
    }
    else if (auto* f = dynamic_cast<TextField*>(w)) drawTextField(*f, a, b, interactive);
    else if (auto* t = dynamic_cast<TextLabel*>(w)) drawLabel(dl, *t, a, b);
    else if (auto* pn = dynamic_cast<Panel*>(w)) drawPanel(dl, *pn, a, b);
    else if (auto* g = dynamic_cast<Gauge*>(w)) drawGauge(dl, *g, a, b);
    else if (auto* mm = dynamic_cast<Minimap*>(w)) drawMinimap(dl, *mm, a, b);
    ImGui::PopID();
  }
  ImGui::End();
  ImGui::PopStyleVar(2);
  releaseStaleHolds();
  drawAds(displaySize);
}

}  // namespace dr

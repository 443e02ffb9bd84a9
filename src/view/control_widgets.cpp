/*
 * Turns the pointers pressed now into slider values and draws the wheel or the stick from those
 * values. drawControlSlider picks the control by its object's name; the drawing function then
 * finds the pointer holding it, moves the slider or lets it spring back, and only then draws, so
 * the picture shows this frame's value. Whether a control is held, and the wheel's last angle,
 * live in ImGui's window storage between frames. Their ids depend on the caller's id stack, so two
 * controls in one window need different ids pushed.
 */
#include "view/control_widgets.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/object.h"
#include "view/ui_drawer.h"

namespace dr {
namespace {

constexpr float kPi = 3.14159265f;
// How fast a released control returns to the middle, in full ranges per second.
constexpr float kSpringPerS = 5.0f;

ImU32 withAlpha(ImU32 c, int alpha) { return (c & ~IM_COL32_A_MASK) | (static_cast<ImU32>(alpha) << IM_COL32_A_SHIFT); }

// Moves v toward 0 at a steady rate and lands on exactly 0 instead of swinging past it. With dt
// 0.02 the step is 0.1, so 0.25 goes to 0.15, 0.05, then 0; full lock takes 0.2 s.
float springBack(float v, float dt) {
  const float step = kSpringPerS * dt;
  return std::abs(v) <= step ? 0.0f : v - std::copysign(step, v);
}

void settle(Slider& s, float dt) {
  // A control at rest is not written again each frame.
  if (s.value != 0.0f) s.setValue(springBack(s.value, dt));
}

// The pointer holding a control centred at `c` with radius `r`: a press lands inside it, and a
// drag may wander a little outside before it lets go. Nullopt when none holds it.
std::optional<ImVec2> holder(std::span<const glm::vec2> pointers, ImVec2 c, float r, bool wasHeld) {
  // With r = 100, a control is taken within 100 pixels of its centre and kept out to 150.
  const float reach = wasHeld ? r * 1.5f : r;
  std::optional<ImVec2> best;
  // Squared distances throughout, which spares a root. The limit shrinks with each match, so of
  // two pointers in reach the one nearer the centre wins.
  float bestD = reach * reach;
  for (glm::vec2 p : pointers) {
    const float dx = p.x - c.x, dy = p.y - c.y, d = dx * dx + dy * dy;
    if (d <= bestD) {
      bestD = d;
      best = ImVec2(p.x, p.y);
    }
  }
  return best;
}

// Looks among the active children of the same parent, so two sticks in separate groups do not mix
// up their axes.
Slider* sibling(Slider& s, std::string_view name) {
  SceneObject* parent = s.object().parent();
  if (!parent) return nullptr;
  for (SceneObject* c : parent->children())
    if (c->name() == name && c->activeInHierarchy())
      if (auto* sl = c->get<Slider>()) return sl;
  return nullptr;
}

void drawWheel(ImDrawList* dl, Slider& s, ImVec2 a, ImVec2 b, bool interactive, float scale,
               std::span<const glm::vec2> pointers) {
  const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
  const float r = std::min(b.x - a.x, b.y - a.y) * 0.5f;
  ImGuiStorage* store = ImGui::GetStateStorage();
  const ImGuiID heldId = ImGui::GetID("held"), lastAngleId = ImGui::GetID("lastAngle");
  const bool wasHeld = store->GetBool(heldId);
  const std::optional<ImVec2> p = interactive ? holder(pointers, c, r, wasHeld) : std::nullopt;
  const bool dragging = p.has_value();
  if (dragging) {
    const float dx = p->x - c.x, dy = p->y - c.y;
    const float angle = std::atan2(dy, dx);
    // Near the hub the angle jumps about: the wheel holds still until the pointer moves out.
    if (dx * dx + dy * dy > r * r * 0.04f) {
      // A press on the rim only notes the angle. The wheel then turns by how far the pointer
      // moves, not to where it is, so grabbing it anywhere does not make it jump.
      if (wasHeld) {
        const float v = wheelTurn(s.value, store->GetFloat(lastAngleId), angle);
        if (v != s.value) s.setValue(v);
      }
      store->SetFloat(lastAngleId, angle);
    }
  } else {
    // Also reached when the control is not interactive, so a wheel disabled in mid-turn still
    // centres itself.
    settle(s, ImGui::GetIO().DeltaTime);
  }
  store->SetBool(heldId, dragging);

  // Value 0.5 is 60 degrees, about 1.05 radians. Screen y grows downward, so a positive angle
  // turns clockwise, to the right.
  const float turn = s.value * kWheelLockDeg * kPi / 180.0f;
  const float rim = std::max(6.0f, r * 0.16f);
  const ImU32 shade = withAlpha(palette::kPanel, 150);
  const ImU32 grip = dragging ? palette::kAccentPressed : palette::kAccent;
  dl->AddCircleFilled(c, r, shade, 48);
  dl->AddCircle(c, r - rim * 0.5f, IM_COL32(30, 26, 24, 255), 48, rim);
  // Narrower than the dark ring beneath it, which leaves a dark edge on both sides.
  dl->AddCircle(c, r - rim * 0.5f, grip, 48, rim * 0.7f);
  // Three spokes, the lower one longer as on a real wheel, and the marker at the top.
  const float spokes[3] = {0.0f, kPi, kPi * 0.5f};
  for (float sp : spokes) {
    const float t = sp + turn;
    const ImVec2 p(c.x + std::cos(t) * (r - rim), c.y + std::sin(t) * (r - rim));
    dl->AddLine(c, p, palette::kSand, std::max(3.0f, r * 0.09f));
  }
  // Minus a quarter turn points up the screen, so the marker stands at the top when the value is
  // 0.
  const float top = -kPi * 0.5f + turn;
  dl->AddCircleFilled(ImVec2(c.x + std::cos(top) * (r - rim * 0.5f), c.y + std::sin(top) * (r - rim * 0.5f)),
                      rim * 0.55f, palette::kText, 16);
  dl->AddCircleFilled(c, r * 0.2f, IM_COL32(40, 34, 30, 255), 24);
  dl->AddCircle(c, r * 0.2f, palette::kSand, 24, std::max(1.0f, 2.0f * scale));
}

void drawStick(ImDrawList* dl, Slider& sx, Slider* sy, ImVec2 a, ImVec2 b, bool interactive, float scale,
               std::span<const glm::vec2> pointers) {
  const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
  const float r = std::min(b.x - a.x, b.y - a.y) * 0.5f;
  const float knobR = r * 0.36f;
  // The pointer's distance for full deflection. With r = 100 the knob's radius is 36 and the
  // travel 78.4, so at full deflection the knob pokes 14.4 past the ring.
  const float travel = r - knobR * 0.6f;
  ImGuiStorage* store = ImGui::GetStateStorage();
  const ImGuiID heldId = ImGui::GetID("held");
  const std::optional<ImVec2> p = interactive ? holder(pointers, c, r, store->GetBool(heldId)) : std::nullopt;
  const bool dragging = p.has_value();
  store->SetBool(heldId, dragging);
  if (dragging) {
    const ImVec2 k = stickKnob(ImVec2((p->x - c.x) / travel, (p->y - c.y) / travel));
    // Written only on a change, so a thumb held still causes no setValue calls. Without a "StickY"
    // the stick moves sideways only.
    if (k.x != sx.value) sx.setValue(k.x);
    if (sy && -k.y != sy->value) sy->setValue(-k.y);  // up the screen is forward
  } else {
    settle(sx, ImGui::GetIO().DeltaTime);
    if (sy) settle(*sy, ImGui::GetIO().DeltaTime);
  }

  dl->AddCircleFilled(c, r, withAlpha(palette::kPanel, 150), 48);
  dl->AddCircle(c, r, palette::kPanelEdge, 48, std::max(2.0f, 3.0f * scale));
  // Arrow marks: up is gas, down brake.
  const float m = r * 0.82f, w = r * 0.1f;
  dl->AddTriangleFilled(ImVec2(c.x, c.y - m - w), ImVec2(c.x - w, c.y - m + w), ImVec2(c.x + w, c.y - m + w),
                        IM_COL32(90, 200, 100, 230));
  dl->AddTriangleFilled(ImVec2(c.x, c.y + m + w), ImVec2(c.x + w, c.y + m - w), ImVec2(c.x - w, c.y + m - w),
                        IM_COL32(220, 80, 60, 230));
  dl->AddTriangleFilled(ImVec2(c.x - m - w, c.y), ImVec2(c.x - m + w, c.y + w), ImVec2(c.x - m + w, c.y - w),
                        palette::kSand);
  dl->AddTriangleFilled(ImVec2(c.x + m + w, c.y), ImVec2(c.x + m - w, c.y - w), ImVec2(c.x + m - w, c.y + w),
                        palette::kSand);
  // Placed from the sliders, not from the pointer, so the knob is also seen springing back after
  // release.
  const ImVec2 knob(c.x + sx.value * travel, c.y - (sy ? sy->value : 0.0f) * travel);
  dl->AddLine(c, knob, IM_COL32(30, 26, 24, 200), knobR * 0.5f);
  dl->AddCircleFilled(knob, knobR, dragging ? palette::kAccentPressed : palette::kAccent, 32);
  dl->AddCircle(knob, knobR, palette::kSand, 32, std::max(2.0f, 3.0f * scale));
}

}  // namespace

float wheelTurn(float value, float lastAngle, float angle) {
  // The angle from atan2 jumps by a full turn at the hub's left side. Going from 3.0 to -3.0 gives
  // -6.0, which the loops bring to 0.28: a small turn to the right, worth about 0.14 of the lock.
  float d = angle - lastAngle;
  while (d > kPi) d -= 2.0f * kPi;
  while (d < -kPi) d += 2.0f * kPi;
  return std::clamp(value + d / (kWheelLockDeg * kPi / 180.0f), -1.0f, 1.0f);
}

ImVec2 stickKnob(ImVec2 o) {
  const float len = std::sqrt(o.x * o.x + o.y * o.y);
  // Offsets inside the disc pass unchanged, which also keeps a pointer at the very centre from
  // dividing by zero.
  if (len <= 1.0f) return o;
  // Shortens both axes together to keep the direction: (1.2, 1.6) has length 2 and becomes (0.6,
  // 0.8). Clamping each axis alone would bend it to (1, 1).
  return ImVec2(o.x / len, o.y / len);
}

bool drawControlSlider(ImDrawList* dl, Slider& s, ImVec2 a, ImVec2 b, bool interactive, float scale,
                       std::span<const glm::vec2> pointers) {
  const std::string& name = s.object().name();
  if (name == "Wheel") {
    drawWheel(dl, s, a, b, interactive, scale, pointers);
    return true;
  }
  // A "StickY" with no active "StickX" beside it ends in false, so the caller treats it as an
  // ordinary slider.
  if (name == "StickX") {
    drawStick(dl, s, sibling(s, "StickY"), a, b, interactive, scale, pointers);
    return true;
  }
  // The stick's forward axis is moved and drawn with its "StickX".
  return name == "StickY" && sibling(s, "StickX") != nullptr;
}

}  // namespace dr

/*
 * Turns an icon value into a few filled shapes and strokes appended to the caller's draw list,
 * with no state kept between calls. Shapes are given in box units, which one helper scales and
 * moves to pixels, while another derives the shade for details from the caller's colour. Later
 * shapes paint over earlier ones, so the order within a case matters: holes, eyes and screens are
 * darker fills on top, not gaps. Filled triangles, quads and paths list their corners clockwise on
 * screen, as ImGui's anti-aliased edges expect.
 */
#include "view/icons.h"

#include <cfloat>
#include <cmath>

namespace dr {
namespace {

constexpr float kPi = 3.14159265f;

// Maps box units to pixels, with y growing downwards: for a 40 pixel icon s is 20, so (-0.5, 0.25)
// lies 10 pixels left of c and 5 below it.
ImVec2 at(ImVec2 c, float s, float x, float y) { return ImVec2(c.x + x * s, c.y + y * s); }

// Scales the colour channels and leaves alpha alone, so details fade together with the rest of a
// translucent icon. A channel of 255 with k = 0.2 becomes 51.
ImU32 darker(ImU32 col, float k) {
  ImVec4 v = ImGui::ColorConvertU32ToFloat4(col);
  return ImGui::ColorConvertFloat4ToU32(ImVec4(v.x * k, v.y * k, v.z * k, v.w));
}

}  // namespace

// Coordinates below are in half-sizes: (-1,-1) top-left .. (1,1) bottom-right of the icon box.
void drawIcon(ImDrawList* dl, Icon icon, ImVec2 c, float size, ImU32 col) {
  const float s = size * 0.5f;
  // Strokes scale with the icon but stop thinning at 1.5 pixels: size 32 gives 2.88, while size 16
  // would give 1.44 and is raised to 1.5.
  const float lw = std::max(1.5f, size * 0.09f);
  switch (icon) {
    case Icon::None:
      break;
    case Icon::Coin: {
      // The coin ignores col, alpha included, so it stays gold and opaque whatever the caller
      // passes.
      ImU32 gold = IM_COL32(255, 196, 40, 255);
      dl->AddCircleFilled(c, s * 0.95f, darker(gold, 0.75f), 24);
      dl->AddCircleFilled(c, s * 0.78f, gold, 24);
      dl->AddRectFilled(at(c, s, -0.12f, -0.45f), at(c, s, 0.12f, 0.45f), darker(gold, 0.7f), s * 0.08f);
      break;
    }
    case Icon::Lock:
      dl->AddRectFilled(at(c, s, -0.7f, -0.1f), at(c, s, 0.7f, 0.9f), col, s * 0.15f);
      // With y pointing down, pi to 2 pi runs over the top from left to right. The two lines below
      // carry the ends from y = -0.15 to 0, past the body's top edge at -0.1, so no gap shows.
      dl->PathArcTo(at(c, s, 0, -0.15f), s * 0.45f, kPi, 2 * kPi, 12);
      dl->PathStroke(col, 0, lw * 1.4f);
      dl->AddLine(at(c, s, -0.45f, -0.15f), at(c, s, -0.45f, 0.0f), col, lw * 1.4f);
      dl->AddLine(at(c, s, 0.45f, -0.15f), at(c, s, 0.45f, 0.0f), col, lw * 1.4f);
      dl->AddCircleFilled(at(c, s, 0, 0.35f), s * 0.14f, darker(col, 0.3f), 10);
      break;
    case Icon::Trophy:
      // The arc sweeps from the right rim through the bottom at y = 0.15 to the left rim. The two
      // points after it must go left then right to keep the outline convex and uncrossed for
      // PathFillConvex.
      dl->PathArcTo(at(c, s, 0, -0.45f), s * 0.6f, 0, kPi, 14);
      dl->PathLineTo(at(c, s, -0.6f, -0.8f));
      dl->PathLineTo(at(c, s, 0.6f, -0.8f));
      dl->PathFillConvex(col);
      dl->AddCircle(at(c, s, -0.62f, -0.45f), s * 0.28f, col, 12, lw);
      dl->AddCircle(at(c, s, 0.62f, -0.45f), s * 0.28f, col, 12, lw);
      dl->AddRectFilled(at(c, s, -0.12f, 0.1f), at(c, s, 0.12f, 0.6f), col);
      dl->AddRectFilled(at(c, s, -0.5f, 0.6f), at(c, s, 0.5f, 0.85f), col, s * 0.05f);
      break;
    case Icon::Flag:
      dl->AddLine(at(c, s, -0.7f, -0.9f), at(c, s, -0.7f, 0.95f), col, lw * 1.2f);
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k) {
          // Cells are 0.38 by 0.3 and share edges, so the cloth spans x from -0.62 to 0.90 and y
          // from -0.85 to 0.05.
          ImVec2 a = at(c, s, -0.62f + k * 0.38f, -0.85f + r * 0.3f), b = at(c, s, -0.24f + k * 0.38f, -0.55f + r * 0.3f);
          dl->AddRectFilled(a, b, (r + k) % 2 ? darker(col, 0.25f) : col);
        }
      break;
    case Icon::Clock:
    case Icon::Stopwatch: {
      float r = s * (icon == Icon::Stopwatch ? 0.78f : 0.9f);
      // The stopwatch's dial is smaller and sits lower to leave room for the button above: its
      // circle tops out at y = -0.63.
      ImVec2 cc = icon == Icon::Stopwatch ? at(c, s, 0, 0.15f) : c;
      dl->AddCircle(cc, r, col, 24, lw * 1.2f);
      dl->AddLine(cc, ImVec2(cc.x, cc.y - r * 0.7f), col, lw);
      dl->AddLine(cc, ImVec2(cc.x + r * 0.5f, cc.y), col, lw);
      if (icon == Icon::Stopwatch) dl->AddRectFilled(at(c, s, -0.15f, -0.95f), at(c, s, 0.15f, -0.68f), col);
      break;
    }
    case Icon::Versus: {
      float h = s * 1.3f;
      ImFont* f = ImGui::GetFont();
      // The text is measured first because its width depends on the current font; half of that
      // size is then taken off to centre it.
      ImVec2 ts = f->CalcTextSizeA(h, FLT_MAX, 0, "VS");
      dl->AddText(f, h, ImVec2(c.x - ts.x * 0.5f, c.y - ts.y * 0.5f), col, "VS");
      dl->AddLine(at(c, s, -0.9f, 0.8f), at(c, s, 0.9f, -0.8f), darker(col, 0.6f), lw * 0.6f);
      break;
    }
    case Icon::Skull:
      dl->AddCircleFilled(at(c, s, 0, -0.15f), s * 0.72f, col, 20);
      dl->AddRectFilled(at(c, s, -0.4f, 0.3f), at(c, s, 0.4f, 0.85f), col, s * 0.1f);
      dl->AddCircleFilled(at(c, s, -0.3f, -0.1f), s * 0.2f, darker(col, 0.15f), 10);
      dl->AddCircleFilled(at(c, s, 0.3f, -0.1f), s * 0.2f, darker(col, 0.15f), 10);
      for (float x : {-0.2f, 0.0f, 0.2f})
        dl->AddLine(at(c, s, x, 0.55f), at(c, s, x, 0.85f), darker(col, 0.15f), lw * 0.6f);
      break;
    case Icon::Music:
      dl->AddCircleFilled(at(c, s, -0.5f, 0.6f), s * 0.28f, col, 12);
      dl->AddCircleFilled(at(c, s, 0.45f, 0.45f), s * 0.28f, col, 12);
      dl->AddLine(at(c, s, -0.25f, 0.6f), at(c, s, -0.25f, -0.7f), col, lw);
      dl->AddLine(at(c, s, 0.7f, 0.45f), at(c, s, 0.7f, -0.85f), col, lw);
      dl->AddQuadFilled(at(c, s, -0.25f, -0.7f), at(c, s, 0.7f, -0.85f), at(c, s, 0.7f, -0.55f),
                        at(c, s, -0.25f, -0.4f), col);
      break;
    case Icon::Sound:
      dl->AddRectFilled(at(c, s, -0.85f, -0.3f), at(c, s, -0.45f, 0.3f), col);
      dl->AddTriangleFilled(at(c, s, -0.5f, -0.3f), at(c, s, 0.05f, -0.8f), at(c, s, 0.05f, 0.8f), col);
      // This shares a diagonal with the triangle above; together they make the cone, which starts
      // at x = -0.5 to overlap the box ending at -0.45.
      dl->AddTriangleFilled(at(c, s, -0.5f, -0.3f), at(c, s, 0.05f, 0.8f), at(c, s, -0.5f, 0.3f), col);
      for (float r : {0.45f, 0.8f}) {
        dl->PathArcTo(at(c, s, 0.05f, 0), s * r, -kPi * 0.3f, kPi * 0.3f, 10);
        dl->PathStroke(col, 0, lw);
      }
      break;
    case Icon::Gear: {
      const int teeth = 8;
      for (int i = 0; i < teeth; ++i) {
        float a = 2 * kPi * i / teeth;
        // d points outwards along the tooth and p is d turned a quarter, across it. For i = 0 they
        // are (1, 0) and (0, 1), giving corners at x 0.6 and 0.98, y -0.18 and 0.18.
        ImVec2 d(std::cos(a), std::sin(a)), p(-d.y, d.x);
        float w = 0.18f;
        dl->AddQuadFilled(at(c, s, d.x * 0.6f - p.x * w, d.y * 0.6f - p.y * w),
                          at(c, s, d.x * 0.98f - p.x * w, d.y * 0.98f - p.y * w),
                          at(c, s, d.x * 0.98f + p.x * w, d.y * 0.98f + p.y * w),
                          at(c, s, d.x * 0.6f + p.x * w, d.y * 0.6f + p.y * w), col);
      }
      // Drawn after the teeth and wider than their inner ends at 0.6, so it hides the joints.
      dl->AddCircleFilled(c, s * 0.68f, col, 20);
      dl->AddCircleFilled(c, s * 0.28f, darker(col, 0.2f), 14);
      break;
    }
    case Icon::Car:
      dl->AddRectFilled(at(c, s, -0.95f, -0.1f), at(c, s, 0.95f, 0.4f), col, s * 0.12f);
      dl->AddQuadFilled(at(c, s, -0.5f, -0.1f), at(c, s, -0.3f, -0.55f), at(c, s, 0.35f, -0.55f),
                        at(c, s, 0.6f, -0.1f), col);
      dl->AddCircleFilled(at(c, s, -0.55f, 0.45f), s * 0.28f, darker(col, 0.3f), 12);
      dl->AddCircleFilled(at(c, s, 0.55f, 0.45f), s * 0.28f, darker(col, 0.3f), 12);
      break;
    case Icon::Play:
      dl->AddTriangleFilled(at(c, s, -0.55f, -0.8f), at(c, s, 0.8f, 0.0f), at(c, s, -0.55f, 0.8f), col);
      break;
    case Icon::Pause:
      dl->AddRectFilled(at(c, s, -0.6f, -0.75f), at(c, s, -0.15f, 0.75f), col, s * 0.08f);
      dl->AddRectFilled(at(c, s, 0.15f, -0.75f), at(c, s, 0.6f, 0.75f), col, s * 0.08f);
      break;
    case Icon::Back:
      dl->AddTriangleFilled(at(c, s, -0.85f, 0.0f), at(c, s, -0.1f, -0.7f), at(c, s, -0.1f, 0.7f), col);
      dl->AddRectFilled(at(c, s, -0.15f, -0.25f), at(c, s, 0.8f, 0.25f), col);
      break;
    case Icon::Star: {
      ImVec2 pts[10];
      for (int i = 0; i < 10; ++i) {
        // Points step by 36 degrees from straight up, with tips at even indices and notches at odd
        // ones.
        float a = -kPi / 2 + i * kPi / 5, r = (i % 2) ? 0.42f : 0.95f;
        pts[i] = at(c, s, std::cos(a) * r, std::sin(a) * r);
      }
      // A star is not convex, so it is filled in parts: here each tip with its two neighbouring
      // notches. For i = 0 those are points 1 and 9, the latter by wrapping round.
      for (int i = 0; i < 10; i += 2) dl->AddTriangleFilled(pts[i], pts[(i + 1) % 10], pts[(i + 9) % 10], col);
      // The pentagon between the notches is filled as five triangles around the centre.
      for (int i = 1; i < 10; i += 2) dl->AddTriangleFilled(c, pts[i], pts[(i + 2) % 10], col);
      break;
    }
    case Icon::Pad:  // four pedal buttons in a cross, arrows on the sides
      for (ImVec2 d : {ImVec2(0, -0.55f), ImVec2(0, 0.55f), ImVec2(-0.55f, 0), ImVec2(0.55f, 0)})
        dl->AddRectFilled(at(c, s, d.x - 0.3f, d.y - 0.3f), at(c, s, d.x + 0.3f, d.y + 0.3f), col, s * 0.1f);
      dl->AddTriangleFilled(at(c, s, -0.72f, 0), at(c, s, -0.42f, -0.17f), at(c, s, -0.42f, 0.17f), darker(col, 0.3f));
      // The corner order is swapped against the left arrow, since mirroring alone would reverse
      // the winding.
      dl->AddTriangleFilled(at(c, s, 0.72f, 0), at(c, s, 0.42f, 0.17f), at(c, s, 0.42f, -0.17f), darker(col, 0.3f));
      break;
    case Icon::Tilt: {  // a phone leaning over, a curved arrow showing the lean
      const float a = 0.35f, ca = std::cos(a), sa = std::sin(a);
      // Rotates about the origin by 0.35 radians, about 20 degrees clockwise on screen, then
      // shifts down by 0.1. The top's middle (0, -0.65) moves to about (0.22, -0.51), so the phone
      // leans right.
      auto turned = [&](float x, float y) { return at(c, s, x * ca - y * sa, x * sa + y * ca + 0.1f); };
      dl->AddQuadFilled(turned(-0.35f, -0.65f), turned(0.35f, -0.65f), turned(0.35f, 0.65f), turned(-0.35f, 0.65f), col);
      dl->AddQuadFilled(turned(-0.25f, -0.5f), turned(0.25f, -0.5f), turned(0.25f, 0.45f), turned(-0.25f, 0.45f),
                        darker(col, 0.3f));
      // The arc ends near (-0.15, -0.84), inside the arrowhead drawn below, whose tip points right
      // like the lean.
      dl->PathArcTo(at(c, s, 0, 0.1f), s * 0.95f, -kPi * 0.85f, -kPi * 0.55f, 8);
      dl->PathStroke(col, 0, lw);
      dl->AddTriangleFilled(at(c, s, -0.2f, -0.95f), at(c, s, 0.1f, -0.82f), at(c, s, -0.22f, -0.68f), col);
      break;
    }
    case Icon::Wheel:  // a steering wheel: rim, hub and three spokes
      dl->AddCircle(c, s * 0.82f, col, 24, lw * 1.5f);
      dl->AddCircleFilled(c, s * 0.22f, col, 12);
      dl->AddLine(at(c, s, -0.8f, -0.05f), at(c, s, 0.8f, -0.05f), col, lw * 1.2f);
      dl->AddLine(c, at(c, s, 0, 0.8f), col, lw * 1.2f);
      break;
    case Icon::Stick:  // a joystick seen from above: the ring it moves in and its knob off centre
      dl->AddCircle(c, s * 0.85f, col, 24, lw);
      // The knob's centre is 0.32 from the middle, so with its radius of 0.42 it reaches 0.74 and
      // stays within the ring at 0.85.
      dl->AddCircleFilled(at(c, s, 0.25f, -0.2f), s * 0.42f, col, 18);
      dl->AddCircleFilled(at(c, s, 0.25f, -0.2f), s * 0.2f, darker(col, 0.6f), 12);
      break;
  }
}

}  // namespace dr

#include "view/meshes.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace dr {
namespace {

constexpr float kPi = glm::pi<float>();

// Flat-shaded builder: every triangle gets its own vertices and face normal, which is what gives
// the props their faceted look and keeps the generators simple.
class Builder {
public:
  explicit Builder(ViewMesh& m) : m_(m) {}

  glm::vec4 color{1.0f, 1.0f, 1.0f, 0.0f};
  float emissive = 0.0f;
  glm::mat4 xf{1.0f};  // applied to every point added

  void tri(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    a = glm::vec3(xf * glm::vec4(a, 1));
    b = glm::vec3(xf * glm::vec4(b, 1));
    c = glm::vec3(xf * glm::vec4(c, 1));
    glm::vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    if (len < 1e-9f) return;
    n /= len;
    auto base = static_cast<uint32_t>(m_.vertices.size());
    for (const glm::vec3& p : {a, b, c}) m_.vertices.push_back({p, n, planarUv(p, n), color, emissive});
    m_.indices.insert(m_.indices.end(), {base, base + 1, base + 2});
  }
  void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    tri(a, b, c);
    tri(a, c, d);
  }

  // Axis-aligned in the builder's frame; `openBelowZ` leaves out the -z face (one that rests on
  // another part, where nobody sees it).
  void box(glm::vec3 c, glm::vec3 h, bool openBelowZ = false) {
    glm::vec3 p[8];
    for (int i = 0; i < 8; ++i)
      p[i] = c + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    if (!openBelowZ) quad(p[0], p[2], p[3], p[1]);  // -z
    quad(p[4], p[5], p[7], p[6]);  // +z
    quad(p[0], p[4], p[6], p[2]);  // -x
    quad(p[1], p[3], p[7], p[5]);  // +x
    quad(p[0], p[1], p[5], p[4]);  // -y
    quad(p[2], p[6], p[7], p[3]);  // +y
  }

  // A box whose top face is narrower (tapered shells, cabins).
  void taperedBox(glm::vec3 c, glm::vec3 hBottom, glm::vec2 hTopXZ, float topShiftZ = 0.0f) {
    glm::vec3 p[8];
    for (int i = 0; i < 8; ++i) {
      bool top = i & 2;
      float hx = top ? hTopXZ.x : hBottom.x, hz = top ? hTopXZ.y : hBottom.z;
      p[i] = c + glm::vec3((i & 1) ? hx : -hx, top ? hBottom.y : -hBottom.y,
                           ((i & 4) ? hz : -hz) + (top ? topShiftZ : 0.0f));
    }
    quad(p[0], p[2], p[3], p[1]);
    quad(p[4], p[5], p[7], p[6]);
    quad(p[0], p[4], p[6], p[2]);
    quad(p[1], p[3], p[7], p[5]);
    quad(p[0], p[1], p[5], p[4]);
    quad(p[2], p[6], p[7], p[3]);
  }

  // A frustum of a cone between two points; r1 = 0 makes a cone.
  void cylinder(glm::vec3 a, glm::vec3 b, float r0, float r1, int seg, bool caps = true) {
    glm::vec3 axis = glm::normalize(b - a);
    glm::vec3 u = std::abs(axis.y) < 0.9f ? glm::normalize(glm::cross(axis, glm::vec3(0, 1, 0)))
                                          : glm::normalize(glm::cross(axis, glm::vec3(1, 0, 0)));
    glm::vec3 v = glm::cross(axis, u);
    for (int i = 0; i < seg; ++i) {
      float t0 = 2 * kPi * i / seg, t1 = 2 * kPi * (i + 1) / seg;
      glm::vec3 d0 = u * std::cos(t0) + v * std::sin(t0), d1 = u * std::cos(t1) + v * std::sin(t1);
      glm::vec3 a0 = a + d0 * r0, a1 = a + d1 * r0, b0 = b + d0 * r1, b1 = b + d1 * r1;
      if (r1 > 0) quad(a0, a1, b1, b0);
      else tri(a0, a1, b);
      if (caps) {
        tri(a, a1, a0);
        if (r1 > 0) tri(b, b0, b1);
      }
    }
  }

  void sphere(glm::vec3 c, glm::vec3 r, int seg, int rings) {
    auto at = [&](int i, int j) {
      float th = kPi * j / rings, ph = 2 * kPi * i / seg;
      return c + r * glm::vec3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
    };
    for (int j = 0; j < rings; ++j)
      for (int i = 0; i < seg; ++i) {
        glm::vec3 p00 = at(i, j), p10 = at(i + 1, j), p01 = at(i, j + 1), p11 = at(i + 1, j + 1);
        if (j > 0) tri(p00, p10, p11);
        if (j < rings - 1) tri(p00, p11, p01);
      }
  }

  ViewMesh& mesh() { return m_; }

private:
  static glm::vec2 planarUv(const glm::vec3& p, const glm::vec3& n) {
    glm::vec3 a = glm::abs(n);
    if (a.y >= a.x && a.y >= a.z) return {p.x * 0.25f, p.z * 0.25f};
    if (a.x >= a.z) return {p.z * 0.25f, p.y * 0.25f};
    return {p.x * 0.25f, p.y * 0.25f};
  }
  ViewMesh& m_;
};

glm::vec4 fixed(float r, float g, float b) { return {r, g, b, 0.0f}; }
glm::vec4 paint(float shade = 1.0f) { return {shade, shade, shade, 1.0f}; }

// Small deterministic hash so props vary in shape without a random generator.
float hash01(int i) {
  uint32_t x = static_cast<uint32_t>(i) * 2654435761u;
  x ^= x >> 13;
  x *= 0x5bd1e995u;
  x ^= x >> 15;
  return static_cast<float>(x & 0xffffu) / 65535.0f;
}

// Origin on the ground between the axles, forward +Z; hubs at y = wheel radius, x = +-0.52,
// z = +-0.64, as the vehicle controller places them. The shell takes the material colour.
void quadBike(Builder& b) {
  b.color = paint(1.0f);
  b.taperedBox({0, 0.62f, 0.05f}, {0.34f, 0.12f, 0.72f}, {0.28f, 0.6f}, 0.0f);  // main shell
  b.taperedBox({0, 0.80f, 0.55f}, {0.30f, 0.08f, 0.24f}, {0.22f, 0.18f}, 0.04f);  // nose
  b.taperedBox({0, 0.76f, -0.55f}, {0.32f, 0.06f, 0.26f}, {0.28f, 0.22f});        // rear rack
  // Fenders over each wheel: a sloped slab on top of the tyre.
  b.color = paint(0.85f);
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      glm::vec3 c{sx * 0.52f, 0.80f, sz * 0.64f};
      b.quad(c + glm::vec3(-0.19f, 0, -0.30f), c + glm::vec3(0.19f, 0, -0.30f),
             c + glm::vec3(0.19f, 0.06f, 0.0f), c + glm::vec3(-0.19f, 0.06f, 0.0f));
      b.quad(c + glm::vec3(-0.19f, 0.06f, 0.0f), c + glm::vec3(0.19f, 0.06f, 0.0f),
             c + glm::vec3(0.19f, 0, 0.30f), c + glm::vec3(-0.19f, 0, 0.30f));
      b.box(c + glm::vec3(sx * -0.17f, -0.06f, 0), {0.04f, 0.05f, 0.12f});  // mount to the shell
    }
  // Seat.
  b.color = fixed(0.12f, 0.11f, 0.10f);
  b.taperedBox({0, 0.80f, -0.12f}, {0.17f, 0.07f, 0.34f}, {0.14f, 0.30f});
  // Frame, footrests, engine block.
  b.color = fixed(0.22f, 0.22f, 0.24f);
  b.box({0, 0.40f, 0.0f}, {0.16f, 0.12f, 0.40f});
  for (float sx : {-1.0f, 1.0f}) b.box({sx * 0.30f, 0.42f, -0.05f}, {0.10f, 0.02f, 0.20f});
  b.cylinder({0, 0.62f, -0.25f}, {0.20f, 0.60f, -0.80f}, 0.05f, 0.05f, 6);  // exhaust
  // Steering column and handlebars.
  b.color = fixed(0.55f, 0.56f, 0.58f);
  b.cylinder({0, 0.78f, 0.42f}, {0, 1.02f, 0.30f}, 0.035f, 0.035f, 6);
  b.cylinder({-0.34f, 1.04f, 0.28f}, {0.34f, 1.04f, 0.28f}, 0.022f, 0.022f, 6);
  b.color = fixed(0.08f, 0.08f, 0.08f);
  for (float sx : {-1.0f, 1.0f}) b.cylinder({sx * 0.24f, 1.04f, 0.28f}, {sx * 0.36f, 1.04f, 0.28f}, 0.034f, 0.034f, 6);
  // Headlight, lit after dark.
  b.color = fixed(1.0f, 0.95f, 0.8f);
  b.emissive = 1.0f;
  b.cylinder({0, 0.80f, 0.79f}, {0, 0.80f, 0.82f}, 0.08f, 0.08f, 8);
  b.color = fixed(0.9f, 0.1f, 0.08f);
  b.emissive = 0.6f;
  b.box({0, 0.72f, -0.83f}, {0.10f, 0.03f, 0.01f});  // tail light
  b.emissive = 0.0f;
}

// Seated on the quad's saddle (same origin as the bike); the suit takes the material colour.
void rider(Builder& b) {
  b.color = paint(1.0f);
  b.taperedBox({0, 1.18f, -0.10f}, {0.19f, 0.25f, 0.12f}, {0.21f, 0.13f}, 0.10f);  // torso leaning in
  for (float sx : {-1.0f, 1.0f}) {
    b.cylinder({sx * 0.10f, 0.90f, -0.15f}, {sx * 0.16f, 0.92f, 0.20f}, 0.075f, 0.065f, 6);   // thigh
    b.cylinder({sx * 0.16f, 0.92f, 0.20f}, {sx * 0.28f, 0.48f, 0.02f}, 0.06f, 0.05f, 6);      // shin
    b.cylinder({sx * 0.20f, 1.38f, 0.0f}, {sx * 0.27f, 1.15f, 0.20f}, 0.055f, 0.05f, 6);      // upper arm
    b.cylinder({sx * 0.27f, 1.15f, 0.20f}, {sx * 0.28f, 1.05f, 0.29f}, 0.05f, 0.045f, 6);     // forearm
  }
  b.color = fixed(0.10f, 0.10f, 0.10f);
  for (float sx : {-1.0f, 1.0f}) b.box({sx * 0.29f, 0.45f, 0.05f}, {0.05f, 0.05f, 0.10f});  // boots
  // Helmet with a dark visor.
  b.color = paint(0.9f);
  b.sphere({0, 1.58f, 0.05f}, {0.16f, 0.16f, 0.18f}, 10, 6);
  b.color = fixed(0.05f, 0.06f, 0.08f);
  b.taperedBox({0, 1.57f, 0.17f}, {0.11f, 0.05f, 0.04f}, {0.12f, 0.04f});
}

// Axle along X, centred at the origin; fat knobbly tyre on a grey rim. From afar (`lugs` off)
// the tread is a plain band as wide as the lugs reach, on fewer sides: a third of the triangles.
void wheel(Builder& b, bool lugs) {
  const float r = kWheelMeshRadiusM, w = 0.15f;
  const int seg = lugs ? 18 : 12;
  const float tread = lugs ? r * 0.90f : r * 0.97f;
  b.color = fixed(0.07f, 0.07f, 0.07f);
  b.cylinder({-w, 0, 0}, {w, 0, 0}, tread, tread, seg, false);
  // Sidewalls as rings between the rim and the tread.
  b.color = fixed(0.10f, 0.10f, 0.10f);
  for (float sx : {-1.0f, 1.0f})
    for (int i = 0; i < seg; ++i) {
      float t0 = 2 * kPi * i / seg, t1 = 2 * kPi * (i + 1) / seg;
      auto ring = [&](float rad, float t) { return glm::vec3(sx * w, std::cos(t) * rad, std::sin(t) * rad); };
      if (sx > 0) b.quad(ring(r * 0.55f, t0), ring(r * 0.55f, t1), ring(tread, t1), ring(tread, t0));
      else b.quad(ring(r * 0.55f, t0), ring(tread, t0), ring(tread, t1), ring(r * 0.55f, t1));
    }
  // Tread lugs, staggered.
  b.color = fixed(0.09f, 0.085f, 0.08f);
  for (int i = 0; lugs && i < seg; ++i) {
    float t = 2 * kPi * (i + 0.5f) / seg;
    glm::mat4 save = b.xf;
    b.xf = save * glm::rotate(glm::mat4(1), t, glm::vec3(1, 0, 0));
    float off = (i % 2) ? 0.06f : -0.06f;
    b.box({off, 0, r * 0.95f}, {0.07f, 0.045f, r * 0.05f}, true);  // its foot sits on the tread
    b.xf = save;
  }
  // Rim and hub cap.
  b.color = fixed(0.62f, 0.62f, 0.60f);
  b.cylinder({-w * 1.02f, 0, 0}, {w * 1.02f, 0, 0}, r * 0.55f, r * 0.55f, lugs ? 10 : 8);
  b.color = fixed(0.35f, 0.35f, 0.36f);
  for (float sx : {-1.0f, 1.0f}) b.cylinder({sx * w * 1.02f, 0, 0}, {sx * w * 1.12f, 0, 0}, r * 0.2f, r * 0.12f, 6);
}

void coin(Builder& b) {
  b.color = fixed(1.0f, 0.78f, 0.15f);
  b.emissive = 0.25f;
  b.cylinder({0, 0.9f, -0.06f}, {0, 0.9f, 0.06f}, 0.45f, 0.45f, 16);
  b.color = fixed(1.0f, 0.9f, 0.45f);
  b.taperedBox({0, 0.9f, 0.0f}, {0.12f, 0.22f, 0.08f}, {0.12f, 0.08f});  // embossed mark
  b.emissive = 0.0f;
}

void treePine(Builder& b) {
  b.color = fixed(0.36f, 0.24f, 0.14f);
  b.cylinder({0, 0, 0}, {0, 1.6f, 0}, 0.22f, 0.16f, 6, false);
  const glm::vec3 greens[] = {{0.13f, 0.34f, 0.16f}, {0.16f, 0.40f, 0.18f}, {0.20f, 0.46f, 0.20f}};
  for (int k = 0; k < 3; ++k) {
    b.color = glm::vec4(greens[k], 0.3f);
    float y = 1.2f + k * 1.5f, rad = 2.0f - k * 0.5f;
    b.cylinder({0, y, 0}, {0, y + 2.6f - k * 0.3f, 0}, rad, 0.0f, 7);
  }
}

void treeRound(Builder& b) {
  b.color = fixed(0.40f, 0.28f, 0.17f);
  b.cylinder({0, 0, 0}, {0, 2.4f, 0}, 0.25f, 0.18f, 6, false);
  b.cylinder({0, 1.8f, 0}, {0.7f, 2.8f, 0.2f}, 0.10f, 0.07f, 5, false);
  b.color = glm::vec4(0.30f, 0.52f, 0.20f, 0.3f);
  b.sphere({0, 3.6f, 0}, {1.9f, 1.6f, 1.9f}, 8, 5);
  b.color = glm::vec4(0.36f, 0.58f, 0.22f, 0.3f);
  b.sphere({0.9f, 3.0f, 0.5f}, {1.1f, 1.0f, 1.1f}, 6, 4);
  b.sphere({-0.8f, 3.2f, -0.6f}, {1.0f, 0.9f, 1.0f}, 6, 4);
}

// A jagged boulder about a metre across: a low sphere whose points are pushed in and out.
void rock(Builder& b) {
  const int seg = 8, rings = 5;
  auto at = [&](int i, int j) {
    float th = kPi * j / rings, ph = 2 * kPi * (i % seg) / seg;
    float k = (j == 0 || j == rings) ? 1.0f : 0.75f + 0.45f * hash01(i % seg + j * 31);
    return glm::vec3(std::sin(th) * std::cos(ph) * 0.55f * k, std::cos(th) * 0.4f * k + 0.2f,
                     std::sin(th) * std::sin(ph) * 0.45f * k);
  };
  b.color = glm::vec4(0.50f, 0.47f, 0.43f, 0.6f);
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < seg; ++i) {
      glm::vec3 p00 = at(i, j), p10 = at(i + 1, j), p01 = at(i, j + 1), p11 = at(i + 1, j + 1);
      if (j > 0) b.tri(p00, p10, p11);
      if (j < rings - 1) b.tri(p00, p11, p01);
    }
}

// A unit block (x, z in -0.5..0.5, y in 0..1) that the scene scales to the building's size.
// The windows are the "building_windows" texture, not geometry: each facade's UVs span one
// texture cell per window column and storey (kWindowCellsPerTexture cells to the texture), so
// windows stay window-sized whatever the block's size, for twelve triangles a building. The
// facade glows where the texture's alpha marks a lit room.
void building(Builder& b, int colsX, int colsZ, int storeys) {
  const float cell = 1.0f / kWindowCellsPerTexture;
  auto facade = [&](glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, int cols) {
    auto base = static_cast<uint32_t>(b.mesh().vertices.size());
    b.quad(p0, p1, p2, p3);
    // quad() makes (p0 p1 p2) and (p0 p2 p3): put the grid's corners back on them.
    const glm::vec2 uv[4] = {{0, 0}, {cols * cell, 0}, {cols * cell, storeys * cell}, {0, storeys * cell}};
    const int corner[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6 && base + k < b.mesh().vertices.size(); ++k) b.mesh().vertices[base + k].uv = uv[corner[k]];
  };
  b.color = glm::vec4(1.0f, 1.0f, 1.0f, 1.0f);
  b.emissive = 1.0f;
  const float h = 0.5f;
  glm::vec3 p[8];
  for (int i = 0; i < 8; ++i) p[i] = glm::vec3((i & 1) ? h : -h, (i & 2) ? 1.0f : 0.0f, (i & 4) ? h : -h);
  facade(p[1], p[0], p[2], p[3], colsX);  // -z
  facade(p[4], p[5], p[7], p[6], colsX);  // +z
  facade(p[0], p[4], p[6], p[2], colsZ);  // -x
  facade(p[5], p[1], p[3], p[7], colsZ);  // +x
  // Roof with a darker ledge; its UVs sit on plain wall in the texture's corner.
  b.emissive = 0.0f;
  auto flat = [&](auto&& emit) {
    auto base = static_cast<uint32_t>(b.mesh().vertices.size());
    emit();
    for (std::size_t k = base; k < b.mesh().vertices.size(); ++k) b.mesh().vertices[k].uv = glm::vec2(cell * 0.05f);
  };
  b.color = glm::vec4(0.55f, 0.54f, 0.52f, 0.5f);
  flat([&] { b.quad(p[2], p[6], p[7], p[3]); });
  b.color = fixed(0.30f, 0.28f, 0.27f);
  flat([&] { b.box({0, 1.0f, 0}, {0.51f, 0.012f, 0.51f}); });
}

// A 7 m pole with an arm over the road (+Z); the lamp head glows.
void streetLight(Builder& b) {
  b.color = fixed(0.30f, 0.32f, 0.34f);
  b.cylinder({0, 0, 0}, {0, 0.4f, 0}, 0.22f, 0.18f, 6);
  b.cylinder({0, 0.4f, 0}, {0, 7.0f, 0}, 0.10f, 0.07f, 6);
  b.cylinder({0, 6.9f, 0}, {0, 7.1f, 1.6f}, 0.05f, 0.05f, 5);
  b.taperedBox({0, 6.95f, 1.8f}, {0.22f, 0.10f, 0.35f}, {0.14f, 0.25f});
  b.color = fixed(1.0f, 0.92f, 0.7f);
  b.emissive = 1.0f;
  b.box({0, 6.84f, 1.8f}, {0.16f, 0.02f, 0.28f});
  b.emissive = 0.0f;
}

// A soft halo cone under a lamp head, drawn additively: bright at the lamp, fading out. Its
// origin is the lamp head (the point light's place), the ground about 7 m below.
void lampGlow(ViewMesh& m) {
  const int seg = 16;
  const glm::vec3 top{0, -0.15f, 0};
  const float h = 6.7f, r = 3.2f;
  auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({top, {0, -1, 0}, {0, 0}, {1.0f, 0.85f, 0.55f, 0.0f}, 0.35f});
  for (int i = 0; i <= seg; ++i) {
    float t = 2 * kPi * i / seg;
    glm::vec3 p = top + glm::vec3(std::cos(t) * r, -h, std::sin(t) * r);
    m.vertices.push_back({p, {0, -1, 0}, {0, 0}, {1.0f, 0.85f, 0.55f, 0.0f}, 0.0f});
  }
  for (int i = 0; i < seg; ++i) m.indices.insert(m.indices.end(), {base, base + 1 + i, base + 2 + i});
  m.glow = true;
}

// One metre of rail fence along X; scenes stretch it to the post spacing.
void fence(Builder& b) {
  b.color = glm::vec4(0.55f, 0.40f, 0.26f, 0.5f);
  b.box({-0.5f, 0.55f, 0}, {0.02f, 0.55f, 0.07f});
  b.color = glm::vec4(0.62f, 0.47f, 0.31f, 0.5f);
  for (float y : {0.45f, 0.85f}) b.box({0, y, 0}, {0.5f, 0.06f, 0.03f});
}

// A mound one unit across and one high; scenes scale it to the hill they want.
void hill(Builder& b) {
  const int seg = 14, rings = 5;
  auto at = [&](int i, int j) {
    float th = 0.5f * kPi * j / rings, ph = 2 * kPi * (i % seg) / seg;
    float k = j == 0 ? 1.0f : 0.9f + 0.2f * hash01(i % seg + j * 17);
    return glm::vec3(std::sin(th) * std::cos(ph) * 0.5f * k, std::cos(th) - (j == rings ? 0.02f : 0.0f),
                     std::sin(th) * std::sin(ph) * 0.5f * k);
  };
  b.color = glm::vec4(0.55f, 0.75f, 0.40f, 1.0f);
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < seg; ++i) {
      glm::vec3 p00 = at(i, j), p10 = at(i + 1, j), p01 = at(i, j + 1), p11 = at(i + 1, j + 1);
      if (j > 0) b.tri(p00, p10, p11);
      b.tri(p00, p11, p01);
    }
}

// Two posts and a banner across a 12 m road.
void gate(Builder& b, bool chequered) {
  const float half = 6.5f, h = 5.0f;
  b.color = chequered ? fixed(0.15f, 0.15f, 0.16f) : paint(0.9f);
  for (float sx : {-1.0f, 1.0f}) b.box({sx * half, h * 0.5f, 0}, {0.25f, h * 0.5f, 0.25f});
  if (!chequered) {
    b.color = paint(1.0f);
    b.box({0, h - 0.4f, 0}, {half, 0.45f, 0.08f});
    b.color = fixed(1.0f, 0.95f, 0.85f);
    b.emissive = 0.4f;
    for (float sx : {-1.0f, 1.0f}) b.box({sx * half, h + 0.3f, 0}, {0.35f, 0.3f, 0.35f});
    b.emissive = 0.0f;
    return;
  }
  const int cols = 26, rows = 4;
  const float cw = 2 * half / cols, ch = 1.2f / rows, y0 = h - 1.2f;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      bool white = (r + c) % 2 == 0;
      b.color = white ? fixed(0.95f, 0.95f, 0.95f) : fixed(0.05f, 0.05f, 0.05f);
      float x0 = -half + c * cw, y = y0 + r * ch;
      for (float z : {0.09f, -0.09f}) {
        glm::vec3 a{x0, y, z}, bb{x0 + cw, y, z}, cc{x0 + cw, y + ch, z}, d{x0, y + ch, z};
        if (z > 0) b.quad(a, bb, cc, d);
        else b.quad(bb, a, d, cc);
      }
    }
  b.color = fixed(0.15f, 0.15f, 0.16f);
  b.box({0, y0 - 0.05f, 0}, {half, 0.05f, 0.09f});
  b.box({0, h + 0.05f, 0}, {half, 0.05f, 0.09f});
}

// The garage's turning stand: a low round platform with a rim, 1.8 m across.
void turntable(Builder& b) {
  b.color = paint(1.0f);
  b.cylinder({0, 0, 0}, {0, 0.12f, 0}, 1.8f, 1.75f, 32);
  b.color = glm::vec4(0.93f, 0.55f, 0.18f, 0.0f);
  b.emissive = 0.5f;
  b.cylinder({0, 0.12f, 0}, {0, 0.15f, 0}, 1.76f, 1.72f, 32, false);
  b.emissive = 0.0f;
  b.color = paint(0.7f);
  b.cylinder({0, 0.15f, 0}, {0, 0.16f, 0}, 1.72f, 1.5f, 32);
}

}  // namespace

void ViewMesh::computeBounds() {
  if (vertices.empty()) {
    boundsMin = boundsMax = glm::vec3(0.0f);
    return;
  }
  boundsMin = boundsMax = vertices.front().position;
  for (auto& v : vertices) {
    boundsMin = glm::min(boundsMin, v.position);
    boundsMax = glm::max(boundsMax, v.position);
  }
}

std::vector<std::string_view> proceduralMeshNames() {
  return {"quad_bike", "rider", "wheel", "wheel_far", "coin", "tree_pine", "tree_round", "tree", "rock", "building",
          "street_light", "lamp_glow", "fence", "hill", "checkpoint_gate", "finish_gate", "turntable"};
}

std::optional<ViewMesh> buildProceduralMesh(std::string_view name) {
  ViewMesh m;
  Builder b(m);
  if (name == "quad_bike") quadBike(b);
  else if (name == "rider") rider(b);
  else if (name == "wheel") wheel(b, true);
  else if (name == "wheel_far") wheel(b, false);
  else if (name == "coin") coin(b);
  else if (name == "tree_pine" || name == "tree") treePine(b);
  else if (name == "tree_round") treeRound(b);
  else if (name == "rock") rock(b);
  else if (name == "building") building(b, 3, 3, 3);
  else if (name == "street_light") streetLight(b);
  else if (name == "lamp_glow") lampGlow(m);
  else if (name == "fence") fence(b);
  else if (name == "hill") hill(b);
  else if (name == "checkpoint_gate") gate(b, false);
  else if (name == "finish_gate") gate(b, true);
  else if (name == "turntable") turntable(b);
  else return std::nullopt;
  m.computeBounds();
  return m;
}

ViewMesh buildBuildingMesh(int colsX, int colsZ, int storeys) {
  ViewMesh m;
  Builder b(m);
  building(b, std::max(colsX, 1), std::max(colsZ, 1), std::max(storeys, 1));
  m.computeBounds();
  return m;
}

ViewMesh buildFlameMesh() {
  ViewMesh m;
  const int seg = 10;
  auto ring = [&](float z, float r, glm::vec4 c, float e) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (int i = 0; i < seg; ++i) {
      float t = 2 * kPi * i / seg;
      m.vertices.push_back({{std::cos(t) * r, std::sin(t) * r, z}, {0, 0, -1}, {0, 0}, c, e});
    }
    return base;
  };
  uint32_t a = ring(0.0f, 0.10f, {0.6f, 0.8f, 1.0f, 0.0f}, 1.0f);
  uint32_t b = ring(-0.35f, 0.14f, {1.0f, 0.6f, 0.2f, 0.0f}, 0.8f);
  auto tip = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({{0, 0, -1.0f}, {0, 0, -1}, {0, 0}, {1.0f, 0.3f, 0.05f, 0.0f}, 0.0f});
  for (uint32_t i = 0; i < seg; ++i) {
    uint32_t j = (i + 1) % seg;
    m.indices.insert(m.indices.end(), {a + i, b + i, b + j, a + i, b + j, a + j, b + i, tip, b + j});
  }
  m.glow = true;
  m.computeBounds();
  return m;
}

ViewMesh buildBlobMesh() {
  ViewMesh m;
  const int seg = 16;
  m.vertices.push_back({{0, 0, 0}, {0, 1, 0}, {0, 0}, {0, 0, 0, 0.55f}, 0.0f});
  for (int i = 0; i <= seg; ++i) {
    float t = 2 * kPi * i / seg;
    m.vertices.push_back({{std::cos(t), 0, std::sin(t)}, {0, 1, 0}, {1, 0}, {0, 0, 0, 0.0f}, 0.0f});
  }
  for (uint32_t i = 0; i < seg; ++i) m.indices.insert(m.indices.end(), {0u, i + 2, i + 1});
  m.computeBounds();
  return m;
}

}  // namespace dr

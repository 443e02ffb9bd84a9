/*
 * Computes the surface images texel by texel from hashed lattice noise and readies them for
 * upload. generateTexture() runs writeTexel() over the image, which picks facadeTexel() or texel()
 * by name. bakeTexture() stores the same bytes in a cache folder, and bakedTexture() reads them
 * back, recomputing a few texels to see that they still match. This works because a texel depends
 * only on its name, size and position, with no state kept between calls.
 */
#include "view/textures.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include "view/meshes.h"

namespace dr {
namespace {

// Unsigned arithmetic wraps by definition, so the same inputs give the same bits on any platform.
// Changing a constant changes the noise in the textures and makes existing bakes fail their check.
uint32_t hash2(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Tileable value noise: lattice coordinates wrap at `period`.
float valueNoise(float x, float y, int period, uint32_t seed) {
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  float fx = x - xi, fy = y - yi;
  auto at = [&](int i, int j) {
    // The remainder of a negative number is negative in C++, hence the second step: with a period
    // of 4, -1 becomes 3. At the far edge xi + 1 equals the period and wraps to 0, which joins the
    // last cell to the first.
    int wi = ((i % period) + period) % period, wj = ((j % period) + period) % period;
    return (hash2(wi, wj, seed) & 0xffffu) / 65535.0f;
  };
  // Smoothstep weights have no slope at the lattice lines, so neighbouring cells meet without a
  // visible crease.
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = at(xi, yi), b = at(xi + 1, yi), c = at(xi, yi + 1), d = at(xi + 1, yi + 1);
  return glm::mix(glm::mix(a, b, sx), glm::mix(c, d, sx), sy);
}

// Fractal noise over [0,1)^2, tiling.
float fbm(float u, float v, int baseFreq, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  int f = baseFreq;
  for (int o = 0; o < octaves; ++o) {
    // The frequency is also the period, so each octave spans the image in whole cells and tiles: a
    // base of 4 with 5 octaves uses 4, 8, 16, 32 and 64. The seed moves on per octave so that the
    // layers do not repeat each other.
    sum += amp * valueNoise(u * f, v * f, f, seed + o * 17);
    norm += amp;
    amp *= 0.5f;
    f *= 2;
  }
  // Dividing by the summed weights, 0.96875 for five octaves, keeps the result within 0 to 1. At
  // least one octave is needed.
  return sum / norm;
}

// Facade cells, one window each (see buildBuildingMesh): plaster with a window; alpha marks the
// rooms that are lit, which glow after dark. Which are lit is random per cell, so a building
// shows a pattern kWindowCellsPerTexture cells wide before it repeats.
glm::vec4 facadeTexel(float u, float v, int x, int y) {
  float grain = (hash2(x, y, 41) & 0xff) / 255.0f;
  // The whole part says which cell this is and the fraction where in it the texel lies; the
  // window's measures below are fractions of a cell.
  int cx = static_cast<int>(u * kWindowCellsPerTexture), cy = static_cast<int>(v * kWindowCellsPerTexture);
  float fu = u * kWindowCellsPerTexture - cx, fv = v * kWindowCellsPerTexture - cy;
  float stain = fbm(u, v, 4, 3, 43);
  glm::vec3 wall = glm::mix(glm::vec3(0.70f, 0.65f, 0.58f), glm::vec3(0.84f, 0.79f, 0.71f), stain) * (0.94f + 0.08f * grain);
  if (fv < 0.06f) wall *= 0.82f;  // a band between storeys
  const float x0 = 0.22f, x1 = 0.78f, y0 = 0.28f, y1 = 0.80f, frame = 0.035f;
  // The frame's rectangle includes the glass, so the tests below must run in this order: outside
  // it is wall, then what is not glass is frame.
  bool inFrame = fu > x0 - frame && fu < x1 + frame && fv > y0 - frame && fv < y1 + frame;
  bool inGlass = fu > x0 && fu < x1 && fv > y0 && fv < y1;
  if (!inFrame) return glm::vec4(wall, 0.0f);
  if (!inGlass) return glm::vec4(wall * 0.55f, 0.0f);
  // Hashing the cell and not the texel lights a window as a whole. 153 of the 256 byte values
  // pass, about 60 % of the rooms.
  bool lit = (hash2(cx, cy, 47) & 0xffu) > 102u;
  if (lit) {
    float blind = fv > y1 - 0.12f ? 0.75f : 1.0f;  // a blind half drawn
    return glm::vec4(glm::vec3(1.0f, 0.84f, 0.52f) * blind * (0.9f + 0.1f * grain), 1.0f);
  }
  // Dark glass brightens from left to right and dims as fv grows, so the sheen stays between 0.2
  // and 1.
  float sheen = 0.5f + 0.5f * (fu - x0) / (x1 - x0) - 0.3f * (fv - y0) / (y1 - y0);
  return glm::vec4(glm::vec3(0.14f, 0.18f, 0.24f) + glm::vec3(0.10f, 0.12f, 0.14f) * sheen, 0.0f);
}

// Here u runs across a road and v along it. Colours may go slightly above 1, as writeTexel()
// clamps them. A name without a branch, "white" among them, comes out plain white.
glm::vec3 texel(std::string_view name, float u, float v, int x, int y) {
  float grain = (hash2(x, y, 99) & 0xff) / 255.0f;  // per-texel speckle
  if (name == "terrain_grass") {
    float n = fbm(u, v, 4, 5, 1), blades = fbm(u, v, 32, 2, 2);
    glm::vec3 c = glm::mix(glm::vec3(0.24f, 0.42f, 0.14f), glm::vec3(0.42f, 0.60f, 0.22f), n);
    c *= 0.82f + 0.3f * blades + 0.08f * grain;
    if (fbm(u, v, 8, 3, 3) > 0.68f) c = glm::mix(c, glm::vec3(0.48f, 0.40f, 0.25f), 0.5f);  // bare patches
    return c;
  }
  if (name == "terrain_dirt" || name == "road_dirt") {
    float n = fbm(u, v, 4, 5, 5), pebbles = fbm(u, v, 24, 2, 6);
    glm::vec3 c = glm::mix(glm::vec3(0.45f, 0.32f, 0.20f), glm::vec3(0.66f, 0.50f, 0.32f), n);
    c *= 0.85f + 0.25f * pebbles + 0.1f * grain;
    if (name == "road_dirt") {
      // Wheel ruts along the track.
      float rut = std::min(std::abs(u - 0.3f), std::abs(u - 0.7f));
      // A rut is darkest, at 0.82, on its centre line and fades out 1/12 of the width to either
      // side.
      c *= 0.82f + 0.18f * std::clamp(rut * 12.0f, 0.0f, 1.0f);
    }
    return c;
  }
  if (name == "road_mud") {
    float n = fbm(u, v, 4, 5, 7), wet = fbm(u, v, 6, 3, 8);
    glm::vec3 c = glm::mix(glm::vec3(0.22f, 0.16f, 0.10f), glm::vec3(0.40f, 0.30f, 0.19f), n);
    if (wet > 0.6f) c = glm::mix(c, glm::vec3(0.16f, 0.13f, 0.10f), 0.6f);  // puddles
    return c * (0.92f + 0.1f * grain);
  }
  if (name == "road_asphalt") {
    float n = fbm(u, v, 8, 4, 9);
    glm::vec3 c = glm::vec3(0.20f, 0.20f, 0.21f) * (0.8f + 0.4f * n) + glm::vec3(0.08f * grain);
    // Four dashes per repeat, each an eighth of the image long. The count has to be whole for the
    // line to continue across the tile's edge.
    bool centre = std::abs(u - 0.5f) < 0.012f && std::fmod(v * 4.0f, 1.0f) < 0.5f;
    bool edge = std::abs(u - 0.06f) < 0.01f || std::abs(u - 0.94f) < 0.01f;
    if (centre) c = glm::vec3(0.92f, 0.82f, 0.35f);
    if (edge) c = glm::vec3(0.88f, 0.88f, 0.86f);
    if (u < 0.025f || u > 0.975f) c *= 0.7f;  // kerb shadow
    return c;
  }
  if (name == "verge") {
    float n = fbm(u, v, 4, 4, 11), g = fbm(u, v, 16, 3, 12);
    glm::vec3 dirt = glm::mix(glm::vec3(0.46f, 0.36f, 0.23f), glm::vec3(0.58f, 0.47f, 0.30f), n);
    glm::vec3 grass = glm::vec3(0.32f, 0.48f, 0.18f);
    // Noise up to 0.4 stays dirt and from about 0.73 is all grass; 0.5 gives a blend of 0.3.
    return glm::mix(dirt, grass, std::clamp((g - 0.4f) * 3.0f, 0.0f, 1.0f)) * (0.9f + 0.12f * grain);
  }
  if (name == "clouds") {
    float n = fbm(u, v, 8, 3, 13);
    return glm::vec3(n);
  }
  return glm::vec3(1.0f);
}

// Generating, baking and reading must all apply this, or the key and the expected byte count would
// not match the image.
int sizeOf(std::string_view name, int size) { return name == "white" ? 4 : size; }

void writeTexel(std::string_view name, int size, int x, int y, uint8_t* p) {
  // Sampling at texel centres keeps u and v strictly between 0 and 1, so the cell index in
  // facadeTexel() never runs one past the last.
  float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
  glm::vec4 c = glm::clamp(name == "building_windows" ? facadeTexel(u, v, x, y) : glm::vec4(texel(name, u, v, x, y), 1.0f),
                           0.0f, 1.0f);
  p[0] = static_cast<uint8_t>(c.r * 255.0f + 0.5f);
  p[1] = static_cast<uint8_t>(c.g * 255.0f + 0.5f);
  p[2] = static_cast<uint8_t>(c.b * 255.0f + 0.5f);
  p[3] = static_cast<uint8_t>(c.a * 255.0f + 0.5f);
}

std::string bakedName(std::string_view name) { return std::string(name) + ".rgba"; }

// The key covers the name and size but not the generator's code, which is why bakedTexture() also
// compares texels.
uint64_t bakedKey(std::string_view name, int size) {
  return contentHash(std::to_string(size), contentHash(name));
}

}  // namespace

// A new texture needs its name here and a branch in texel(). The views point at string literals,
// so they outlive the vector.
std::vector<std::string_view> textureNames() {
  return {"terrain_grass", "terrain_dirt", "road_asphalt", "road_dirt", "road_mud", "verge", "building_windows",
          "clouds", "white"};
}

// Rows follow one another without padding, four bytes to a texel, so the default size takes 262144
// bytes.
TextureImage generateTexture(std::string_view name, int size) {
  TextureImage img;
  size = sizeOf(name, size);
  img.width = img.height = size;
  img.rgba.resize(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) writeTexel(name, size, x, y, &img.rgba[(static_cast<std::size_t>(y) * size + x) * 4]);
  return img;
}

bool bakeTexture(const CacheFolder& folder, std::string_view name, int size) {
  return folder.write(bakedName(name), bakedKey(name, sizeOf(name, size)), generateTexture(name, size).rgba);
}

std::optional<TextureImage> bakedTexture(const CacheFolder& folder, std::string_view name, int size) {
  size = sizeOf(name, size);
  std::optional<std::vector<uint8_t>> bytes = folder.read(bakedName(name), bakedKey(name, size));
  // The length must be checked before the loop below, which indexes the bytes by position.
  if (!bytes || bytes->size() != static_cast<std::size_t>(size) * size * 4) return std::nullopt;
  // A bake of another version of the game is told by its texels: a few across the image must be
  // the ones this generator makes.
  for (int i = 0; i < 16; ++i) {
    const int x = (i * 37 + 5) % size, y = (i * 61 + 11) % size;
    uint8_t want[4];
    writeTexel(name, size, x, y, want);
    if (!std::equal(want, want + 4, bytes->data() + (static_cast<std::size_t>(y) * size + x) * 4)) return std::nullopt;
  }
  return TextureImage{size, size, std::move(*bytes)};
}

std::vector<TextureImage> mipChain(TextureImage base) {
  std::vector<TextureImage> levels;
  levels.push_back(std::move(base));
  while (levels.back().width > 1 || levels.back().height > 1) {
    // This reference is good only until the push_back at the end of the round, which may move the
    // levels.
    const TextureImage& up = levels.back();
    TextureImage down;
    down.width = std::max(1, up.width / 2);
    down.height = std::max(1, up.height / 2);
    down.rgba.resize(static_cast<std::size_t>(down.width) * down.height * 4);
    for (int y = 0; y < down.height; ++y)
      for (int x = 0; x < down.width; ++x) {
        // The clamp matters once one side has shrunk to a single texel: both indices are then 0
        // and that texel counts twice, so the divisor of 4 still holds. An odd last column is left
        // out: a width of 5 gives 2, made from columns 0 to 3.
        const int x0 = std::min(2 * x, up.width - 1), x1 = std::min(2 * x + 1, up.width - 1);
        const int y0 = std::min(2 * y, up.height - 1), y1 = std::min(2 * y + 1, up.height - 1);
        auto at = [&](int tx, int ty, int c) {
          return static_cast<unsigned>(up.rgba[(static_cast<std::size_t>(ty) * up.width + tx) * 4 + c]);
        };
        uint8_t* p = &down.rgba[(static_cast<std::size_t>(y) * down.width + x) * 4];
        for (int c = 0; c < 4; ++c)
          p[c] = static_cast<uint8_t>((at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c) + 2) / 4);
      }
    levels.push_back(std::move(down));
  }
  return levels;
}

// Exact names win, then the first matching word in this order, so a name with both "verge" and
// "grass" shows the verge. Among dirt and sand, "road" decides: "sand_road" gets the rutted
// "road_dirt", "sand" alone "terrain_dirt". The match is case-sensitive.
std::string_view textureForMaterial(std::string_view m) {
  for (auto n : textureNames())
    if (m == n) return n;
  if (m.find("asphalt") != m.npos) return "road_asphalt";
  if (m.find("mud") != m.npos) return "road_mud";
  if (m.find("verge") != m.npos) return "verge";
  if (m.find("grass") != m.npos || m.find("hill") != m.npos) return "terrain_grass";
  if (m.find("dirt") != m.npos || m.find("sand") != m.npos) return m.find("road") != m.npos ? "road_dirt" : "terrain_dirt";
  return "white";
}

}  // namespace dr

/*
 * Builds a small outdoor scene with terrain, road, vehicles, roadside props and, on request, a set
 * of UI widgets. One height function shapes the ground, and callers also sample it to place
 * objects, so a change to it moves the ground and everything standing on it together. Terrain,
 * verge and road get their meshes from generator functions handed to a MeshSource, while props
 * name theirs. Nothing is random, so equal options give the same layout. References returned by
 * create are still used after later create calls, so objects must keep their address.
 */
#include "demo_scene.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace dr::test {
namespace {

// Two waves with amplitudes 2.5 and 1.2 are added, so the height stays within 3.7 of zero; the
// fixed bounds in makeRoad rely on this.
float heightAt(float x, float z) {
  return 2.5f * std::sin(x * 0.03f) * std::cos(z * 0.025f) + 1.2f * std::sin(x * 0.11f + z * 0.07f);
}

Renderer& addRenderer(SceneObject& o, const char* mesh, const char* material, glm::vec4 color) {
  auto& r = o.add<Renderer>();
  r.mesh = mesh;
  r.materials.push_back({material, color, {}});
  return r;
}

// The y in pos is used as given, so callers add the ground height themselves, with an offset where
// the object should stand proud or sink in.
SceneObject& prop(Scene& s, const char* name, const char* mesh, glm::vec3 pos, float yawDeg, glm::vec4 color,
                  const char* material = "paint") {
  SceneObject& o = s.create(name);
  o.localPosition = pos;
  o.localRotation = glm::angleAxis(glm::radians(yawDeg), glm::vec3(0, 1, 0));
  addRenderer(o, mesh, material, color);
  return o;
}

}  // namespace

// The grid is centred on the origin and has one more vertex than cells each way. chunkCells must
// be positive, or the chunk loops would not advance.
std::shared_ptr<MeshData> makeTerrain(int cells, float cellM, int chunkCells) {
  auto m = std::make_shared<MeshData>();
  const float half = cells * cellM * 0.5f;
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) {
      float px = x * cellM - half, pz = z * cellM - half;
      float h = heightAt(px, pz);
      // The height differences span 1 m, so they are the negated slopes, and with y at 1 they form
      // the normal. Ground rising 0.2 per metre along x gives (-0.2, 1, 0) before normalizing.
      // Sampling the function instead of neighbouring vertices also works at the border.
      glm::vec3 n = glm::normalize(glm::vec3(heightAt(px - 0.5f, pz) - heightAt(px + 0.5f, pz), 1.0f,
                                             heightAt(px, pz - 0.5f) - heightAt(px, pz + 0.5f)));
      m->vertices.push_back({{px, h, pz}, n, glm::vec2(px, pz) / 8.0f, glm::vec4(1.0f)});
    }
  // Bounds start inside out so that the first point replaces both ends; with zero cells they stay
  // that way.
  m->boundsMin = glm::vec3(1e30f);
  m->boundsMax = glm::vec3(-1e30f);
  for (int cz = 0; cz < cells; cz += chunkCells)
    for (int cx = 0; cx < cells; cx += chunkCells) {
      // Cells are visited chunk by chunk so that each chunk's indices form one unbroken range.
      // With 40 cells and chunks of 16, each side splits into 16, 16 and 8.
      MeshData::Chunk ch{static_cast<uint32_t>(m->indices.size()), 0, glm::vec3(1e30f), glm::vec3(-1e30f)};
      for (int z = cz; z < std::min(cz + chunkCells, cells); ++z)
        for (int x = cx; x < std::min(cx + chunkCells, cells); ++x) {
          // Vertices lie row by row along x. With 4 cells a side, the cell x=1, z=2 has a=11,
          // b=12, c=16, d=17. Both triangles wind so that their normals point up.
          uint32_t a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
          m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
          for (uint32_t i : {a, b, c, d}) {
            ch.boundsMin = glm::min(ch.boundsMin, m->vertices[i].position);
            ch.boundsMax = glm::max(ch.boundsMax, m->vertices[i].position);
          }
        }
      ch.indexCount = static_cast<uint32_t>(m->indices.size()) - ch.firstIndex;
      m->boundsMin = glm::min(m->boundsMin, ch.boundsMin);
      m->boundsMax = glm::max(m->boundsMax, ch.boundsMax);
      m->chunks.push_back(ch);
    }
  return m;
}

// A straight road ribbon along Z following the ground, u across (0..1), v along.
std::shared_ptr<MeshData> makeRoad(float halfWidthM, float lengthM, float lift) {
  auto m = std::make_shared<MeshData>();
  // Rows are 2 m apart and a remainder is dropped: 400 m gives 200 segments and 201 rows.
  const int segs = static_cast<int>(lengthM / 2.0f);
  for (int i = 0; i <= segs; ++i) {
    float z = -lengthM * 0.5f + i * 2.0f;
    for (int k = 0; k <= 1; ++k) {
      float x = k ? halfWidthM : -halfWidthM;
      // Dividing z by the full width makes v advance by 1 over a length equal to the width, the
      // same scale as u.
      m->vertices.push_back({{x, heightAt(x, z) + lift, z}, {0, 1, 0}, {static_cast<float>(k), z / (2 * halfWidthM)},
                             glm::vec4(1.0f)});
    }
  }
  for (uint32_t i = 0; i < static_cast<uint32_t>(segs); ++i) {
    uint32_t a = 2 * i;
    m->indices.insert(m->indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
  }
  // The height limits are fixed, not measured: ground height plus lift must stay within 10.
  m->boundsMin = glm::vec3(-halfWidthM, -10, -lengthM * 0.5f);
  m->boundsMax = glm::vec3(halfWidthM, 10, lengthM * 0.5f);
  return m;
}

void buildDemoScene(Scene& s, const DemoOptions& o) {
  // The render settings keep a pointer to the chosen sky, so both are static to outlive this call.
  static const SkyMaterial sunny{"SkyboxSunny", false, {0.22f, 0.45f, 0.85f}, {0.78f, 0.86f, 0.95f}, {0.72f, 0.8f, 0.9f}};
  static const SkyMaterial night{"SkyboxNight", true, {0.01f, 0.02f, 0.06f}, {0.06f, 0.08f, 0.16f}, {0.05f, 0.06f, 0.1f}};
  s.renderSettings.skybox = o.night ? &night : &sunny;
  s.renderSettings.fogDensity = 0.006f;

  SceneObject& cam = s.create("Camera");
  cam.localPosition = {2.0f, heightAt(2, -12) + 3.2f, -12.0f};
  cam.localRotation = glm::angleAxis(glm::radians(10.0f), glm::vec3(1, 0, 0));
  cam.add<Camera>().fieldOfView = 60.0f;

  SceneObject& terrain = s.create("Terrain");
  addRenderer(terrain, "", "terrain_grass", glm::vec4(1.0f)).castShadows = false;
  // The cell count is captured by value, so the generator does not depend on the options object
  // still existing.
  terrain.add<MeshFilter>().source =
      std::make_shared<const MeshSource>([cells = o.terrainCells] { return makeTerrain(cells, 1.5f, 16); });
  SceneObject& verge = s.create("Verge");
  addRenderer(verge, "", "verge", glm::vec4(1.0f)).castShadows = false;
  verge.add<MeshFilter>().source = std::make_shared<const MeshSource>([] { return makeRoad(7.5f, 400.0f, 0.06f); });
  SceneObject& road = s.create("Road");
  addRenderer(road, "", "road_asphalt", glm::vec4(1.0f)).castShadows = false;
  road.add<MeshFilter>().source = std::make_shared<const MeshSource>([] { return makeRoad(5.5f, 400.0f, 0.12f); });

  const glm::vec4 red{0.85f, 0.15f, 0.1f, 1}, blue{0.15f, 0.35f, 0.85f, 1};
  for (int i = 0; i < 2; ++i) {
    float x = i ? 2.2f : -1.8f, z = i ? 0.0f : 4.0f;
    auto& q = prop(s, i ? "QuadA" : "QuadB", "quad_bike", {x, heightAt(x, z) + 0.12f, z}, i ? 8.0f : -5.0f, i ? red : blue);
    addRenderer(s.create("Rider", &q), "rider", "suit", i ? glm::vec4(0.95f, 0.8f, 0.2f, 1) : glm::vec4(0.9f, 0.9f, 0.9f, 1));
  }
  for (int i = 0; i < 6; ++i) {
    float z = 10.0f + i * 6.0f;
    prop(s, "Coin", "coin", {0.0f, heightAt(0, z) + 0.1f, z}, 0, glm::vec4(1));
  }
  prop(s, "Checkpoint", "checkpoint_gate", {0, heightAt(0, 50), 50}, 0, glm::vec4(0.95f, 0.55f, 0.1f, 1));
  prop(s, "Finish", "finish_gate", {0, heightAt(0, 90), 90}, 0, glm::vec4(1));
  for (int i = 0; i < 40; ++i) {
    float side = (i % 2) ? 1.0f : -1.0f;
    // The fractional part of i * 0.618 scatters the distance from the road between 12 and 39 m.
    // For i=1 it is 0.618, giving x of about 28.7 at z=-33.
    float z = -40.0f + i * 7.0f, x = side * (12.0f + 9.0f * std::fmod(i * 0.618f, 1.0f) * 3.0f);
    // The test for 3 comes first, so i=15 is a round tree, not a rock.
    const char* mesh = i % 3 == 0 ? "tree_round" : i % 5 == 0 ? "rock" : "tree_pine";
    prop(s, "Prop", mesh, {x, heightAt(x, z), z}, i * 37.0f, glm::vec4(1), "foliage");
  }
  for (int i = 0; i < 8; ++i) {
    float side = (i % 2) ? 1.0f : -1.0f, z = 20.0f + i * 22.0f;
    // The yaw turns local +Z towards the road on either side; sinking the base 0.3 m helps hide
    // gaps on sloping ground.
    prop(s, "Building", "building", {side * 22.0f, heightAt(side * 22, z) - 0.3f, z}, side > 0 ? -90.0f : 90.0f,
         glm::vec4(0.9f, 0.85f, 0.78f, 1));
    float lz = 8.0f + i * 20.0f;
    SceneObject& lamp = prop(s, "StreetLight", "street_light", {side * 7.5f, heightAt(side * 7.5f, lz), lz},
                             side > 0 ? -90.0f : 90.0f, glm::vec4(1));
    SceneObject& lightObj = s.create("Lamp", &lamp);
    // The offset follows the post's yaw, so 1.8 along local z reaches towards the road: a post at
    // x=7.5 has its lamp at x=5.7.
    lightObj.localPosition = {0, 6.6f, 1.8f};
    addRenderer(s.create("Glow", &lightObj), "lamp_glow", "glow", glm::vec4(1));
    auto& l = lightObj.add<Light>();
    l.kind = LightKind::Point;
    l.range = 14.0f;
    l.intensity = o.night ? 1.6f : 0.0f;
    lightObj.setActive(o.night);
  }
  for (int i = 0; i < 6; ++i)
    prop(s, "Fence", "fence", {-9.0f, heightAt(-9, -20.0f + i * 4), -20.0f + i * 4.0f}, 90, glm::vec4(1), "wood");
  prop(s, "Hill", "hill", {-80, heightAt(-80, 120) - 2, 120}, 0, glm::vec4(1), "terrain_grass");
  prop(s, "Hill", "hill", {90, heightAt(90, 160) - 2, 160}, 40, glm::vec4(1), "terrain_grass");

  if (!o.ui) return;
  SceneObject& canvas = s.create("Canvas");
  canvas.add<Canvas>();
  SceneObject& top = s.create("TopBar", &canvas);
  auto& panel = top.add<Panel>();
  panel.pos = {20, 20};
  panel.size = {360, 70};
  SceneObject& clock = s.create("Clock", &top);
  auto& t = clock.add<TextLabel>();
  t.pos = {10, 5};
  t.size = {340, 60};
  t.text = "01:23.45";
  t.style = TextStyle::Title;
  t.icon = Icon::Stopwatch;
  SceneObject& coins = s.create("Coins", &canvas);
  auto& c = coins.add<TextLabel>();
  c.pos = {1040, 20};
  c.size = {220, 60};
  c.text = "x 12";
  c.style = TextStyle::Title;
  c.icon = Icon::Coin;
  c.align = Align::Right;
  SceneObject& place = s.create("Place", &canvas);
  auto& pl = place.add<TextLabel>();
  pl.pos = {440, 110};
  pl.size = {400, 100};
  pl.text = "2nd";
  pl.style = TextStyle::Huge;
  SceneObject& btnObj = s.create("GoButton", &canvas);
  auto& b = btnObj.add<Button>();
  // Position and size come from shared constants, so other code can aim at the same rectangle.
  b.pos = kDemoButtonPos;
  b.size = kDemoButtonSize;
  b.label = "Start";
  b.icon = Icon::Play;
  b.style = TextStyle::Title;
  SceneObject& locked = s.create("LockedButton", &canvas);
  auto& lb = locked.add<Button>();
  lb.pos = {560, 560};
  lb.size = {300, 110};
  lb.label = "Level 7";
  lb.icon = Icon::Lock;
  lb.interactable = false;
  SceneObject& slider = s.create("Volume", &canvas);
  auto& sl = slider.add<Slider>();
  sl.pos = {40, 600};
  sl.size = {400, 50};
  sl.value = 0.6f;
  // This canvas is disabled, yet its magenta button spans 1280 by 720, so drawing it by mistake
  // would be obvious.
  SceneObject& hidden = s.create("HiddenCanvas");
  hidden.add<Canvas>().enabled = false;
  auto& hb = s.create("HiddenButton", &hidden).add<Button>();
  hb.pos = {0, 0};
  hb.size = {1280, 720};
  hb.color = {1, 0, 1, 1};
}

}  // namespace dr::test

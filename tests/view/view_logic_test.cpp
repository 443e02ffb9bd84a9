// The view's display-free parts: frame statistics, UI scaling, procedural meshes, textures,
// quality levels, the lit pass's drawing order and the synthesised sound bank.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <set>
#include <string_view>

#include "engine/frame_stats.h"
#include "view/meshes.h"
#include "view/quality.h"
#include "view/render/lit_scene_pass.h"
#include "view/render/point_lights.h"
#include "view/render/sky_pass.h"
#include "view/render/static_batches.h"
#include "view/sound_bank.h"
#include "view/textures.h"
#include "engine/ui_layout.h"
#include "support/scratch_dir_fixture.h"

namespace dr {
namespace {

// Holds each display-free helper to fixed numbers or ranges, computed from small inputs built
// inside the test. The tests share no objects, so they can run in any order. The general mesh,
// texture and clip tests walk the module's own name lists, which brings a newly listed name under
// the same checks. UI fitting and light picking run from case tables through parameterised
// fixtures, and the PrintTo overloads give their rows readable labels. ASSERT guards what later
// lines dereference or index, while EXPECT lets the remaining checks carry on.
TEST(FrameStats, MedianAndOnePercentLowFromFrameTimes) {
  FrameStats s;
  // 98 quick frames at 10 ms and two hitches at 100 ms: the slowest 1% are hitches.
  for (int i = 0; i < 98; ++i) s.record(0.010f);
  // With 100 frames sorted by time, ranks 99 and 100 are both hitches, so the 99th percentile is
  // 100 ms whichever of the two is read.
  s.record(0.100f);
  s.record(0.100f);
  EXPECT_NEAR(s.fpsMedian(), 100.0, 1.0);  // buckets are 1% wide
  EXPECT_NEAR(s.fpsP1Low(), 10.0, 0.1);
  EXPECT_NEAR(s.p99FrameS(), 0.100, 0.001);
  // The worst frame must match to float rounding, which a value read back from a 1% bucket would
  // not promise.
  EXPECT_FLOAT_EQ(s.worstFrameS(), 0.100f);
  EXPECT_EQ(s.frames(), 100);
  EXPECT_NEAR(s.wallSeconds(), 98 * 0.010 + 0.200, 1e-4);
}

TEST(FrameStats, IgnoresNonsenseAndReportsJson) {
  FrameStats s;
  // With nothing recorded the median is a plain 0, not the result of a division by zero.
  EXPECT_EQ(s.fpsMedian(), 0.0);
  s.record(0.0f);
  s.record(-1.0f);
  // NaN fails every ordered comparison, so a filter that merely rejected values <= 0 would let it
  // through and spoil the sums.
  s.record(NAN);
  EXPECT_EQ(s.frames(), 0);
  s.record(0.02f);
  s.record(0.03f);
  s.record(0.02f);
  // Sorted, the frames are 20, 20 and 30 ms; the middle one gives 1 / 0.02 = 50 fps.
  EXPECT_NEAR(s.fpsMedian(), 50.0, 0.5);
  // The punctuation is part of the match: it pins four decimals for milliseconds, and below it
  // three for seconds, with frames and wall_seconds closing the object.
  EXPECT_NE(s.json().find(R"("worst_frame_ms":30.0000,)"), std::string::npos) << s.json();
  EXPECT_NE(s.json().find(R"("frames":3,"wall_seconds":0.070})"), std::string::npos) << s.json();
}

TEST(FrameStats, MemoryDoesNotGrowWithTheRun) {
  FrameStats s;
  // Frame times cycle through 16 to 22 ms. The middle value, 19 ms, is about 52.6 fps, hence the
  // 50 to 60 window below.
  for (int i = 0; i < 1000000; ++i) s.record(0.016f + 0.001f * static_cast<float>(i % 7));
  EXPECT_EQ(s.frames(), 1000000);
  EXPECT_LT(sizeof(FrameStats), 16u * 1024u);
  EXPECT_GT(s.fpsMedian(), 50.0);
  EXPECT_LT(s.fpsMedian(), 60.0);
}

// One window size with the scale and screen that fit must return. The scale is the smaller of the
// two window-to-reference ratios, and the screen is the window divided by it.
struct LayoutCase {
  glm::vec2 window;
  float scale;
  glm::vec2 screen;  // the window in reference pixels
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// LayoutCase; without it a failure would show the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.window.x << "x" << c.window.y; }

class UiLayoutFit : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(UiLayoutFit, ScalesUniformlyAndSpreadsTheScreenOverTheWindow) {
  const LayoutCase& c = GetParam();
  UiLayout l = UiLayout::fit(c.window);
  EXPECT_FLOAT_EQ(l.scale, c.scale);
  EXPECT_NEAR(l.screen.x, c.screen.x, 1e-2);
  EXPECT_NEAR(l.screen.y, c.screen.y, 1e-2);
  // The reference screen fits inside, and the screen's far corner is the window's.
  EXPECT_GE(l.screen.x, kUiReference.x - 1e-3f);
  // The small slack absorbs rounding on the axis that fits exactly, where the screen equals the
  // reference.
  EXPECT_GE(l.screen.y, kUiReference.y - 1e-3f);
  // Mapping the far corner back catches an added offset or a separate scale per axis, which the
  // size checks alone would miss.
  const glm::vec2 br = l.toWindow(l.screen);
  EXPECT_NEAR(br.x, c.window.x, 1e-2);
  EXPECT_NEAR(br.y, c.window.y, 1e-2);
}

// For 640 x 480 the ratios are 640 / 1280 = 0.5 and 480 / 720 = 0.667; 0.5 wins and the screen is
// 1280 x 960. For 854 x 480 the height is the tighter side by a hair, so the width comes out at
// 1281.
INSTANTIATE_TEST_SUITE_P(Windows, UiLayoutFit,
                         ::testing::Values(LayoutCase{{1280, 720}, 1.0f, {1280, 720}},
                                           LayoutCase{{640, 360}, 0.5f, {1280, 720}},
                                           LayoutCase{{1920, 1080}, 1.5f, {1280, 720}},
                                           LayoutCase{{640, 480}, 0.5f, {1280, 960}},      // 4:3: taller
                                           LayoutCase{{1280, 1024}, 1.0f, {1280, 1024}},
                                           LayoutCase{{2560, 1080}, 1.5f, {1706.667f, 720}},  // 21:9: wider
                                           LayoutCase{{854, 480}, 480.0f / 720.0f, {1281, 720}}));

TEST(ProceduralMeshes, EveryNameBuildsSaneGeometry) {
  for (auto name : proceduralMeshNames()) {
    SCOPED_TRACE(std::string(name));
    auto m = buildProceduralMesh(name);
    // The optional is dereferenced from here on, so an empty one has to end the test.
    ASSERT_TRUE(m.has_value());
    ASSERT_GT(m->triangleCount(), 4u);
    EXPECT_EQ(m->indices.size() % 3, 0u);
    // An index past the vertex list would read outside the buffer when drawn.
    for (uint32_t i : m->indices) ASSERT_LT(i, m->vertices.size());
    for (auto& v : m->vertices) {
      ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
      // The stored bounds have to agree with the vertices, because the extents here and in the
      // size test are taken from them.
      ASSERT_GE(v.position.x, m->boundsMin.x);
      ASSERT_LE(v.position.y, m->boundsMax.y);
    }
    glm::vec3 ext = m->boundsMax - m->boundsMin;
    EXPECT_GT(ext.x, 0.05f);
    EXPECT_GT(ext.y, 0.05f);
    EXPECT_LT(glm::length(ext), 120.0f);  // no stray vertex far away
  }
  // An unknown name is reported by an empty optional, so callers must check before use.
  EXPECT_FALSE(buildProceduralMesh("no_such_mesh").has_value());
}

TEST(ProceduralMeshes, ColourAndGlowFitTheGpuCopy) {
  // The GPU copy holds them as fractions of one: anything outside would be clipped unseen.
  std::vector<std::pair<std::string, ViewMesh>> meshes{{"flame", buildFlameMesh()}, {"blob", buildBlobMesh()},
                                                       {"building", buildBuildingMesh(3, 2, 5)}};
  for (auto name : proceduralMeshNames()) meshes.emplace_back(name, *buildProceduralMesh(name));
  for (const auto& [name, m] : meshes) {
    SCOPED_TRACE(name);
    for (const auto& v : m.vertices) {
      for (int c = 0; c < 4; ++c) ASSERT_TRUE(v.color[c] >= 0.0f && v.color[c] <= 1.0f) << v.color[c];
      ASSERT_TRUE(v.emissive >= 0.0f && v.emissive <= 1.0f) << v.emissive;
    }
  }
}

// The lit pass culls the batched props' back faces: each must be made of shells wound outwards,
// open only where it stands on the ground or where a part ends inside another (a trunk in its
// crown).
TEST(ProceduralMeshes, BatchedPropsAreShellsWoundOutwards) {
  int checked = 0;
  for (auto name : proceduralMeshNames()) {
    if (!StaticBatches::batchable(name)) continue;
    SCOPED_TRACE(std::string(name));
    const ViewMesh m = *buildProceduralMesh(name);
    ++checked;
    const std::size_t tris = m.triangleCount();
    auto corner = [&](std::size_t t, int k) { return glm::dvec3(m.vertices[m.indices[3 * t + k % 3]].position); };
    // Points to a tenth of a millimetre: a ring's last corner is its first, but for rounding.
    using Point = std::array<long, 3>;
    auto point = [&](std::size_t t, int k) {
      const glm::dvec3 p = glm::round(corner(t, k) * 1e4);
      return Point{long(p.x), long(p.y), long(p.z)};
    };
    std::map<std::pair<Point, Point>, std::size_t> edges;  // each edge as its triangle runs it
    for (std::size_t t = 0; t < tris; ++t)
      for (int k = 0; k < 3; ++k) edges[{point(t, k), point(t, k + 1)}] = t;
    std::vector<std::size_t> shell(tris);
    std::iota(shell.begin(), shell.end(), std::size_t(0));
    auto root = [&](std::size_t t) {
      while (shell[t] != t) t = shell[t] = shell[shell[t]];
      return t;
    };
    std::vector<std::pair<glm::dvec3, std::size_t>> openEdges;  // midpoint, triangle
    const double ground = m.boundsMin.y + 0.03;
    for (const auto& [e, t] : edges) {
      // A neighbour runs a shared edge the other way round exactly when both turn the same way.
      if (auto back = edges.find({e.second, e.first}); back != edges.end()) {
        shell[root(t)] = root(back->second);
      } else {
        const glm::dvec3 mid = glm::dvec3(e.first[0] + e.second[0], e.first[1] + e.second[1], e.first[2] + e.second[2]) * 0.5e-4;
        if (mid.y > ground) openEdges.emplace_back(mid, t);
      }
    }
    // Each shell's volume about a point on the ground, in whose plane an open base lies.
    std::map<std::size_t, double> volume;
    const glm::dvec3 o(0.0, m.boundsMin.y, 0.0);
    for (std::size_t t = 0; t < tris; ++t)
      volume[root(t)] += glm::dot(corner(t, 0) - o, glm::cross(corner(t, 1) - o, corner(t, 2) - o)) / 6.0;
    for (const auto& [s, v] : volume) EXPECT_GT(v, 0.0) << "a shell turned inside out";
    // An open edge in the air lies inside the other shells: they wind round it once.
    for (const auto& [p, own] : openEdges) {
      double turns = 0.0;
      for (std::size_t t = 0; t < tris; ++t) {
        if (root(t) == root(own)) continue;
        const glm::dvec3 a = corner(t, 0) - p, b = corner(t, 1) - p, c = corner(t, 2) - p;
        const double la = glm::length(a), lb = glm::length(b), lc = glm::length(c);
        const double den = la * lb * lc + glm::dot(a, b) * lc + glm::dot(a, c) * lb + glm::dot(b, c) * la;
        turns += 2.0 * std::atan2(glm::dot(a, glm::cross(b, c)), den) / (4.0 * glm::pi<double>());
      }
      EXPECT_GT(turns, 0.5) << "an open edge in sight at " << p.x << ", " << p.y << ", " << p.z;
    }
  }
  EXPECT_GE(checked, 6);
}

// Allowed extent per axis, with y up. The ranges also fix orientation: the wheel is thin in x and
// round in y and z, so its axle lies along x.
struct SizeCase {
  const char* name;
  glm::vec3 minExtent, maxExtent;
};

TEST(ProceduralMeshes, SizesFitTheWorld) {
  const SizeCase cases[] = {
      {"quad_bike", {0.9f, 0.6f, 1.5f}, {1.6f, 1.3f, 2.2f}},
      {"rider", {0.4f, 1.0f, 0.3f}, {0.9f, 1.5f, 0.8f}},
      {"wheel", {0.25f, 0.6f, 0.6f}, {0.4f, 0.8f, 0.8f}},
      {"tree_pine", {2.5f, 5.0f, 2.5f}, {5.0f, 9.0f, 5.0f}},
      {"building", {1.0f, 1.0f, 1.0f}, {1.1f, 1.1f, 1.1f}},  // a unit block the scene scales
      {"hill", {0.9f, 0.9f, 0.9f}, {1.2f, 1.1f, 1.2f}},
      {"fence", {1.0f, 1.0f, 0.05f}, {1.1f, 1.2f, 0.2f}},
      {"rock", {0.8f, 0.5f, 0.6f}, {1.6f, 1.2f, 1.4f}},
      {"street_light", {0.2f, 6.5f, 1.5f}, {1.0f, 7.5f, 2.6f}},
      {"finish_gate", {12.0f, 4.5f, 0.1f}, {14.5f, 6.0f, 1.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = buildProceduralMesh(c.name);
    ASSERT_TRUE(m);
    glm::vec3 ext = m->boundsMax - m->boundsMin;
    // Axes are compared one by one, so a model lying on its side fails even when its overall size
    // is right.
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(ext[k], c.minExtent[k]) << "axis " << k;
      EXPECT_LE(ext[k], c.maxExtent[k]) << "axis " << k;
    }
  }
  // The wheel is built at its nominal radius, which the renderer scales from.
  auto w = buildProceduralMesh("wheel");
  // Half the height is the radius. The optional needs no check here, since the wheel's row in the
  // table has already asserted that it builds.
  EXPECT_NEAR((w->boundsMax.y - w->boundsMin.y) * 0.5f, kWheelMeshRadiusM, 0.02f);
}

// What is drawn from afar, and into the sun's map, keeps its near form's outline for far fewer
// triangles.
TEST(ProceduralMeshes, FarFormsKeepTheOutlineForFewerTriangles) {
  const std::pair<const char*, const char*> forms[] = {{"wheel", "wheel_far"}};
  for (auto [nearName, farName] : forms) {
    SCOPED_TRACE(farName);
    auto nearForm = buildProceduralMesh(nearName), farForm = buildProceduralMesh(farName);
    ASSERT_TRUE(nearForm && farForm);
    EXPECT_LT(farForm->triangleCount() * 2, nearForm->triangleCount());
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(farForm->boundsMin[k], nearForm->boundsMin[k], 0.02f) << "axis " << k;
      EXPECT_NEAR(farForm->boundsMax[k], nearForm->boundsMax[k], 0.02f) << "axis " << k;
    }
  }
}

// Windows come from the facade texture: one texture cell per window column and storey, so a
// taller block repeats more cells up its face for the same few triangles.
TEST(ProceduralMeshes, BuildingWindowGridFollowsItsSize) {
  // Recovers the window grid from the mesh: the largest uv on an emissive vertex, times the cells
  // in one texture, gives columns in x and storeys in y.
  auto facadeExtent = [](const ViewMesh& m) {
    glm::vec2 most(0.0f);
    for (auto& v : m.vertices)
      if (v.emissive > 0.5f) most = glm::max(most, v.uv);
    return most * static_cast<float>(kWindowCellsPerTexture);
  };
  // The arguments are columns on one side, columns on the other, then storeys. The small block
  // should therefore measure max(2, 3) = 3 across and 2 up.
  ViewMesh small = buildBuildingMesh(2, 3, 2), tall = buildBuildingMesh(4, 4, 20);
  EXPECT_EQ(small.triangleCount(), tall.triangleCount());
  EXPECT_LE(tall.triangleCount(), 24u);
  EXPECT_NEAR(facadeExtent(small).x, 3.0f, 1e-4f);  // the wider side's columns
  EXPECT_NEAR(facadeExtent(small).y, 2.0f, 1e-4f);
  EXPECT_NEAR(facadeExtent(tall).y, 20.0f, 1e-4f);
  // Ten times the storeys leaves the mesh height alone, as real height comes from the scene's
  // scaling.
  EXPECT_NEAR(tall.boundsMax.y - tall.boundsMin.y, small.boundsMax.y - small.boundsMin.y, 0.05f);
}

TEST(ProceduralTextures, FacadeAlphaMarksLitWindowsOnly) {
  TextureImage img = generateTexture("building_windows", 256);
  // A texel counts as lit when its alpha is above 128. Of 256 x 256 = 65536 texels more than 3276
  // must be lit, yet less than a third, since the others must outnumber them two to one.
  long lit = 0, other = 0;
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) (img.rgba[i + 3] > 128 ? lit : other)++;
  // Some rooms lit, most of the face plaster and dark glass.
  EXPECT_GT(lit, static_cast<long>(img.rgba.size() / 4) / 20);
  EXPECT_GT(other, lit * 2);
  for (auto name : {"terrain_grass", "road_asphalt"}) {
    TextureImage t = generateTexture(name, 16);
    // Starting at 3 and stepping by 4 visits just the alpha bytes.
    for (std::size_t i = 3; i < t.rgba.size(); i += 4) ASSERT_EQ(t.rgba[i], 255) << name;
  }
}

TEST(ProceduralMeshes, NightGlowOnlyWhereLightsAre) {
  // The share is by vertex count, not by area, so the threshold for the building depends on how
  // many vertices its walls and roof use.
  auto emissiveShare = [](const ViewMesh& m) {
    int lit = 0;
    for (auto& v : m.vertices) lit += v.emissive > 0.5f;
    return static_cast<float>(lit) / static_cast<float>(m.vertices.size());
  };
  EXPECT_GT(emissiveShare(*buildProceduralMesh("building")), 0.05f);  // lit windows
  // Comparing with exact zero is sound: the count is an integer, and 0 divided by the vertex count
  // is exactly 0.
  EXPECT_EQ(emissiveShare(*buildProceduralMesh("tree_pine")), 0.0f);
  // The glow flag belongs to the whole mesh and is separate from per-vertex emissive; the lamp's
  // post does not carry it, its halo does.
  EXPECT_TRUE(buildProceduralMesh("lamp_glow")->glow);
  EXPECT_FALSE(buildProceduralMesh("street_light")->glow);
  // Paint (tint weight) on the bike's shell, none on its tyres.
  auto tinted = [](const ViewMesh& m) {
    for (auto& v : m.vertices)
      if (v.color.a > 0.5f) return true;
    return false;
  };
  EXPECT_TRUE(tinted(*buildProceduralMesh("quad_bike")));
  EXPECT_FALSE(tinted(*buildProceduralMesh("wheel")));
}

TEST(ProceduralTextures, SurfacesAreNoisyAndDistinct) {
  std::set<std::size_t> images;  // hashes of the texel bytes
  for (auto name : textureNames()) {
    // White is flat by design and would fail the noise check. Leaving it out here is why the final
    // count is one less than the list.
    if (name == "white") continue;
    SCOPED_TRACE(std::string(name));
    TextureImage img = generateTexture(name, 64);
    ASSERT_EQ(img.rgba.size(), 64u * 64u * 4u);
    // Running sums over the green channel give the standard deviation in one pass, as the root of
    // the mean square minus the squared mean. A texture half 100 and half 110 would score 5 and
    // just pass.
    double sum = 0, sq = 0;
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
      sum += img.rgba[i + 1];
      sq += static_cast<double>(img.rgba[i + 1]) * img.rgba[i + 1];
    }
    double n = 64.0 * 64.0, mean = sum / n;
    EXPECT_GT(std::sqrt(sq / n - mean * mean), 4.0);  // not a flat colour
    // Identical images hash alike and collapse to one entry, so two names that produce the same
    // texels leave the set short.
    images.insert(std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(img.rgba.data()), img.rgba.size())));
  }
  EXPECT_EQ(images.size(), textureNames().size() - 1);
}

TEST(ProceduralTextures, MipChainHalvesToOneTexelAndAverages) {
  // A 4 x 2 image: each level halves, the last is 1 x 1, and each texel is the rounded mean of
  // the ones above it (odd sums round half up).
  TextureImage base{4, 2, {}};
  // Row by row: 0, 255, 10, 11 above 100, 200, 7, 8. The left block averages to 557 / 4 = 139, the
  // right to 38 / 4 = 9, and the last texel is 149 / 2 = 74.
  const uint8_t red[8] = {0, 255, 10, 11, 100, 200, 7, 8};
  // Green, blue and alpha are constant, so averaging must return them unchanged; a rounding drift
  // would show in the 255 checks below.
  for (uint8_t r : red) base.rgba.insert(base.rgba.end(), {r, 0, 255, 255});
  std::vector<TextureImage> levels = mipChain(base);
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[1].width, 2);
  EXPECT_EQ(levels[1].height, 1);
  EXPECT_EQ(levels[2].width, 1);
  EXPECT_EQ(levels[2].height, 1);
  EXPECT_EQ(levels[1].rgba[0], (0 + 255 + 100 + 200 + 2) / 4);
  EXPECT_EQ(levels[1].rgba[4], (10 + 11 + 7 + 8 + 2) / 4);
  // At 2 x 1 there is no second row to read, so two texels are averaged and the rounding term is 1
  // instead of 2.
  EXPECT_EQ(levels[2].rgba[0], (levels[1].rgba[0] + levels[1].rgba[4] + 1) / 2);
  for (const TextureImage& l : levels) {
    EXPECT_EQ(l.rgba.size(), static_cast<std::size_t>(l.width) * l.height * 4);
    EXPECT_EQ(l.rgba[2], 255);
    EXPECT_EQ(l.rgba[3], 255);
  }
  // 256 halves eight times to reach 1, and the base counts as a level, making nine.
  EXPECT_EQ(mipChain(generateTexture("terrain_grass", 256)).size(), 9u);
}

TEST(ProceduralTextures, AsphaltHasLaneMarks) {
  TextureImage img = generateTexture("road_asphalt", 256);
  // Plain mean of the three colour bytes at a texel, unweighted; the 256 in the index must match
  // the size generated above.
  auto lum = [&](int x, int y) {
    const uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * 256 + x) * 4];
    return (p[0] + p[1] + p[2]) / 3;
  };
  // Column 128 is the middle of the texture. The marks are dashed, so row 10 matters too: it has
  // to fall on a dash and not in a gap.
  EXPECT_GT(lum(128, 10), 150);  // centre dash
  EXPECT_LT(lum(80, 10), 110);   // plain surface
  EXPECT_GT(lum(15, 100), 150);  // edge line
}

TEST(ProceduralTextures, MaterialsPickTheirSurface) {
  EXPECT_EQ(textureForMaterial("road_asphalt"), "road_asphalt");
  EXPECT_EQ(textureForMaterial("terrain_grass"), "terrain_grass");
  // This name is not that of a texture, so the surface must be found from part of it.
  EXPECT_EQ(textureForMaterial("green_grass_dark"), "terrain_grass");
  EXPECT_EQ(textureForMaterial("track_mud"), "road_mud");
  // A material with no surface of its own falls back to plain white.
  EXPECT_EQ(textureForMaterial("quad_red"), "white");
}

using BakedTextures = test::ScratchDirTest;

// What the build bakes reads back as the generator makes it; a bake that is missing, of another
// size or of another version of the generator (texels that differ, in a file that is otherwise
// sound) reads as nothing, so that the start makes the texture itself.
TEST_F(BakedTextures, ReadBackAsGeneratedOrNotAtAll) {
  const CacheFolder folder(dir.string());
  for (std::string_view name : textureNames()) {
    SCOPED_TRACE(std::string(name));
    ASSERT_TRUE(bakeTexture(folder, name, 16));
    const std::optional<TextureImage> baked = bakedTexture(folder, name, 16);
    ASSERT_TRUE(baked.has_value());
    const TextureImage made = generateTexture(name, 16);
    EXPECT_EQ(baked->width, made.width);
    EXPECT_EQ(baked->height, made.height);
    EXPECT_EQ(baked->rgba, made.rgba);
  }
  EXPECT_FALSE(bakedTexture(CacheFolder((dir / "none").string()), "road_mud", 16).has_value());
  EXPECT_FALSE(bakedTexture(folder, "road_mud", 32).has_value());

  // Every texel darkened, the file's own checks kept whole: what an older generator might have made.
  const std::filesystem::path file = folder.pathOf("road_mud.rgba");
  std::vector<uint8_t> bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  constexpr std::size_t kHeader = 32, kBytesHashAt = 24;
  ASSERT_GT(bytes.size(), kHeader);
  for (std::size_t i = kHeader; i < bytes.size(); i += 4) bytes[i] = static_cast<uint8_t>(bytes[i] / 2);
  const uint64_t hash = contentHash(std::span(bytes.data() + kHeader, bytes.size() - kHeader));
  std::memcpy(bytes.data() + kBytesHashAt, &hash, sizeof hash);
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                static_cast<std::streamsize>(bytes.size()));
  EXPECT_FALSE(bakedTexture(folder, "road_mud", 16).has_value());
  EXPECT_TRUE(bakedTexture(folder, "road_dirt", 16).has_value());
}

TEST(Quality, LevelsChangeRealThings) {
  // Compares each level with the one below it. Resolution and shadows may stay level between
  // neighbours, but draw distance must grow at each step.
  for (int q = 1; q < 5; ++q) {
    QualitySettings lo = qualitySettings(q - 1), hi = qualitySettings(q);
    EXPECT_GE(hi.resolutionScale, lo.resolutionScale);
    EXPECT_GT(hi.drawDistanceM, lo.drawDistanceM);
    // The casts compare enumerator values, so ShadowKind must keep its members in rising order.
    EXPECT_GE(static_cast<int>(hi.shadows), static_cast<int>(lo.shadows));
  }
  EXPECT_EQ(qualitySettings(0).shadows, ShadowKind::None);
  EXPECT_EQ(qualitySettings(1).shadows, ShadowKind::Blob);
  EXPECT_EQ(qualitySettings(3).shadows, ShadowKind::Map);
  EXPECT_GT(qualitySettings(4).shadowMapSize, qualitySettings(3).shadowMapSize);
  EXPECT_FALSE(qualitySettings(2).fxaa);
  EXPECT_TRUE(qualitySettings(3).fxaa);
  EXPECT_FLOAT_EQ(qualitySettings(0).resolutionScale, 0.5f);
  // Levels outside 0 to 4 are accepted: -3 gives the same scale as level 0, and 9 gives full
  // resolution.
  EXPECT_FLOAT_EQ(qualitySettings(-3).resolutionScale, 0.5f);
  EXPECT_FLOAT_EQ(qualitySettings(9).resolutionScale, 1.0f);
}

// The scene makes the terrain first and the roads on it after; baked batches come first in the
// frame's list. Drawn in the wrong order, every pixel of road is shaded twice.
TEST(DrawOrder, NearPropsThenBakedPropsThenRoadsBeforeTheTerrain) {
  GpuMesh prop, tile;
  prop.boundsMax = glm::vec3(1.0f);
  tile.boundsMax = glm::vec3(2000.0f, 1.0f, 2000.0f);
  tile.chunks.resize(1);
  auto item = [](const GpuMesh& m, GLuint texture, glm::vec3 at, bool batch) {
    return DrawItem{&m, glm::translate(glm::mat4(1.0f), at), glm::vec4(1.0f), glm::vec2(0.0f), texture, true,
                    !m.chunks.empty(), 0.0f, batch};
  };
  std::vector<DrawItem> items;
  for (GLuint b = 1; b <= 3; ++b) items.push_back(item(tile, 100 + b, glm::vec3(0.0f), true));
  for (GLuint g = 0; g < 4; ++g) items.push_back(item(tile, 200 + g, glm::vec3(0.0f), false));  // terrain, roads
  for (int i = 0; i < 60; ++i) items.push_back(item(prop, 1, glm::vec3(static_cast<float>((i * 37) % 60) * 10.0f, 0, 0), false));
  sortForDrawing(items, glm::vec3(0.0f));
  ASSERT_EQ(items.size(), 67u);
  for (int i = 1; i < 60; ++i) EXPECT_LT(items[i - 1].model[3].x, items[i].model[3].x) << i;
  for (int b = 0; b < 3; ++b) EXPECT_TRUE(items[60 + b].batch) << b;
  for (int g = 0; g < 4; ++g) EXPECT_EQ(items[63 + g].texture, 203u - g) << g;
}

TEST(SoundBank, EveryClipIsSynthesisedAndAudible) {
  SoundBank bank;
  bank.synthesise();
  std::vector<SoundClip> songs;
  for (auto name : SoundBank::songNames()) songs.push_back(SoundBank::song(name));
  std::vector<const SoundClip*> clips;
  for (auto name : SoundBank::clipNames()) clips.push_back(bank.find(name));
  for (const SoundClip& song : songs) clips.push_back(&song);
  for (const SoundClip* c : clips) {
    ASSERT_NE(c, nullptr);
    SCOPED_TRACE(c->name);
    EXPECT_GT(c->seconds(), 0.05f);
    int peak = 0;
    for (int16_t s : c->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 8000);
  }
  for (const SoundClip& song : songs) {
    EXPECT_TRUE(song.loops);
    EXPECT_GT(song.seconds(), 4.0f);  // a few bars
  }
  // A song let go and made again for a later scene is the same song.
  EXPECT_EQ(SoundBank::song("race_music").samples, songs[1].samples);
  EXPECT_FALSE(bank.find("coin")->loops);
  EXPECT_EQ(bank.find("missing"), nullptr);
  EXPECT_TRUE(SoundBank::song("missing").samples.empty());
}

TEST(SoundBank, EngineVariantsFollowThePitch) {
  SoundBank bank;
  bank.synthesise();
  const auto& v = bank.engineVariants();
  // Asserted because the variants are indexed below and the top one is found with size() - 1.
  ASSERT_GE(v.size(), 6u);
  // Pitch rises through the loop, so the chosen index may repeat but must not fall; this holds the
  // variants to ascending order.
  std::size_t prev = 0;
  for (float p = 0.5f; p <= 2.5f; p += 0.1f) {
    std::size_t i = bank.engineVariantFor(p);
    EXPECT_GE(i, prev);
    // The log makes the error a ratio, equal for sharp and flat: 0.06 is about 6% either way.
    EXPECT_LT(std::abs(std::log(v[i].pitch / p)), 0.06f);
    prev = i;
  }
  // Pitches beyond the range take the first or last variant and do not run off the list.
  EXPECT_EQ(bank.engineVariantFor(0.01f), 0u);
  EXPECT_EQ(bank.engineVariantFor(50.0f), v.size() - 1);
  // A loop joins itself: the step from its last sample to its first is no bigger than the
  // steps the waveform takes anyway.
  for (const auto& c : v) {
    int maxStep = 0;
    // Samples are compared two apart, which keeps to one channel of an interleaved pair;
    // neighbouring values would mix the two.
    for (std::size_t i = 2; i < c.samples.size(); i += 2) maxStep = std::max(maxStep, std::abs(c.samples[i] - c.samples[i - 2]));
    // The size minus 2 is the last sample of the same channel as the first. The join may exceed
    // the largest step by a quarter: with a step of 1000, up to 1250 passes.
    EXPECT_LE(std::abs(c.samples.front() - c.samples[c.samples.size() - 2]), maxStep * 5 / 4);
  }
}

TEST(GroundTiles, EveryTriangleLandsOnceInTheTileOfItsCentre) {
  // A 100 m x 60 m strip of 5 m cells, two triangles a cell, in the builders' row order.
  MeshData d;
  // Rows of 21 vertices, 13 of them, so the vertex at column x and row z has index z * 21 + x.
  for (int z = 0; z <= 12; ++z)
    for (int x = 0; x <= 20; ++x) d.vertices.push_back({{x * 5.0f, 0.1f * x, z * 5.0f}, {0, 1, 0}, {0, 0}, {1, 1, 1, 1}});
  for (uint32_t z = 0; z < 12; ++z)
    for (uint32_t x = 0; x < 20; ++x) {
      uint32_t a = z * 21 + x;
      // Both triangles share the diagonal from a to a + 22. For x = 2, z = 1, a is 23 and they are
      // 23, 24, 45 and 23, 45, 44.
      d.indices.insert(d.indices.end(), {a, a + 1, a + 22, a, a + 22, a + 21});
    }
  std::vector<uint32_t> out;
  auto tiles = tileTriangles(d.vertices, d.indices, 40.0f, out);
  ASSERT_EQ(tiles.size(), 3u * 2u);  // ceil(100 / 40) across, ceil(60 / 40) down

  // Sorts whole triangles but leaves the three indices of each in place, so tile order is forgiven
  // while a flipped or rotated triangle is not.
  auto triangles = [](const std::vector<uint32_t>& idx) {
    std::vector<std::array<uint32_t, 3>> t;
    for (std::size_t i = 0; i < idx.size(); i += 3) t.push_back({idx[i], idx[i + 1], idx[i + 2]});
    std::sort(t.begin(), t.end());
    return t;
  };
  EXPECT_EQ(triangles(out), triangles(d.indices)) << "same triangles, same winding, none lost or doubled";

  // Running end of the tiles seen so far; a gap or an overlap shows up as a mismatch with the next
  // firstIndex.
  uint32_t next = 0;
  for (const auto& tile : tiles) {
    ASSERT_EQ(tile.firstIndex, next) << "tiles follow each other through the index buffer";
    next += tile.indexCount;
    // The strip starts at the origin and has no negative centres, so -1 can mean that no triangle
    // has been seen yet.
    glm::ivec2 cell{-1};
    for (uint32_t i = tile.firstIndex; i < tile.firstIndex + tile.indexCount; i += 3) {
      glm::vec3 c = (d.vertices[out[i]].position + d.vertices[out[i + 1]].position + d.vertices[out[i + 2]].position) / 3.0f;
      // Truncation equals rounding down for these non-negative centres. A triangle in the cell
      // from 35 to 40 m has its centre at 36.7 or 38.3 m and lands in square 0.
      glm::ivec2 here{static_cast<int>(c.x / 40.0f), static_cast<int>(c.z / 40.0f)};
      if (cell.x < 0) cell = here;
      ASSERT_EQ(here, cell) << "one tile, one 40 m square";
      for (int k = 0; k < 3; ++k) {
        const glm::vec3& p = d.vertices[out[i + k]].position;
        // Membership goes by centre, but the bounds have to hold all three corners, or culling by
        // them could drop a visible triangle.
        ASSERT_TRUE(glm::all(glm::greaterThanEqual(p, tile.boundsMin)) && glm::all(glm::lessThanEqual(p, tile.boundsMax)));
      }
    }
  }
  // The last tile ends at the end of the buffer, so no index is left outside the tiles.
  EXPECT_EQ(next, out.size());
}

// A height grid of `cellM` cells over rolling ground, two triangles a cell in the builders' row order.
MeshData heightGrid(int cellsX, int cellsZ, float cellM) {
  MeshData d;
  for (int z = 0; z <= cellsZ; ++z)
    for (int x = 0; x <= cellsX; ++x)
      d.vertices.push_back({{x * cellM, 3.0f * std::sin(x * 0.7f) * std::cos(z * 0.45f), z * cellM}, {0, 1, 0}, {0, 0}, {1, 1, 1, 1}});
  const auto row = static_cast<uint32_t>(cellsX + 1);
  for (uint32_t z = 0; z < uint32_t(cellsZ); ++z)
    for (uint32_t x = 0; x < uint32_t(cellsX); ++x) {
      uint32_t a = z * row + x, b = a + 1, c = a + row, e = c + 1;
      d.indices.insert(d.indices.end(), {a, c, b, b, c, e});
    }
  return d;
}

TEST(CoarseGround, TilesDrawnInAnyMixOfFormsLeaveNoCrackAndCoverTheGroundOnce) {
  // 170 m x 120 m: the last column of tiles is two cells wide, less than a coarse cell.
  const int cellsX = 34, cellsZ = 24;
  MeshData d = heightGrid(cellsX, cellsZ, 5.0f);
  std::vector<uint32_t> idx;
  auto tiles = tileTriangles(d.vertices, d.indices, 40.0f, idx);
  const std::size_t fine = idx.size();
  auto coarse = coarseGroundTiles(d.vertices, tiles, 40.0f, idx);
  ASSERT_EQ(coarse.size(), tiles.size());

  // Form 0 is the tile itself, 1 to 3 its coarse ones; 3, without closing its edges, only among
  // neighbours drawn as coarse (2 or 3).
  auto range = [&](std::size_t t, int form) {
    return form == 0 ? IndexRange{tiles[t].firstIndex, tiles[t].indexCount} : coarse[t][form - 1];
  };
  auto drawn = [&](const std::vector<int>& forms) {
    std::vector<uint32_t> out;
    for (std::size_t t = 0; t < tiles.size(); ++t) {
      IndexRange r = range(t, forms[t]);
      out.insert(out.end(), idx.begin() + r.first, idx.begin() + r.first + r.count);
    }
    return out;
  };
  auto onOuterEdge = [&](uint32_t a, uint32_t b) {
    const int row = cellsX + 1;
    int ax = int(a) % row, az = int(a) / row, bx = int(b) % row, bz = int(b) / row;
    return (ax == bx && (ax == 0 || ax == cellsX)) || (az == bz && (az == 0 || az == cellsZ));
  };
  for (int form : {1, 2, 3}) {
    std::size_t n = 0;
    for (const auto& c : coarse) n += c[form - 1].count;
    // The upright triangles face out of their tile, towards the finer neighbour nearer the
    // camera: the lit pass culls back faces.
    for (std::size_t t = 0; t < tiles.size(); ++t) {
      const glm::vec3 centre = (tiles[t].boundsMin + tiles[t].boundsMax) * 0.5f;
      const IndexRange r = coarse[t][form - 1];
      for (uint32_t i = r.first; i < r.first + r.count; i += 3) {
        const glm::vec3 p = d.vertices[idx[i]].position, q = d.vertices[idx[i + 1]].position,
                        s = d.vertices[idx[i + 2]].position;
        const glm::vec3 n = glm::cross(q - p, s - p), out = (p + q + s) / 3.0f - centre;
        if (std::abs(n.y) <= 1e-3f) {
          EXPECT_GT(n.x * out.x + n.z * out.z, 0.0f) << "tile " << t << " form " << form;
        }
      }
    }
    EXPECT_LT(n, fine * (form == 1 ? 45 : form == 2 ? 30 : 10) / 100) << "form " << form;
  }
  const int across = 5;  // tiles in a row: 170 m in 40 m squares
  ASSERT_EQ(tiles.size(), std::size_t(across) * 3);
  uint32_t seed = 7;
  for (int trial = 0; trial < 60; ++trial) {
    std::vector<int> forms(tiles.size());
    for (int& f : forms) f = int((seed = seed * 1664525u + 1013904223u) >> 16) % 4;
    if (trial < 4) std::fill(forms.begin(), forms.end(), trial);
    for (std::size_t t = 0; t < forms.size(); ++t) {
      const int x = int(t) % across, z = int(t) / across;
      for (auto [dx, dz] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        const int nx = x + dx, nz = z + dz;
        if (forms[t] == 3 && nx >= 0 && nx < across && nz >= 0 && nz < 3 && forms[nz * across + nx] < 2) forms[t] = 2;
      }
    }
    SCOPED_TRACE(::testing::Message() << "trial " << trial);
    std::vector<uint32_t> tris = drawn(forms);
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    std::set<std::pair<uint32_t, uint32_t>> groundEdges;  // of the triangles that face up, not the upright ones
    double area = 0.0;
    int turnedOver = 0;
    for (std::size_t i = 0; i < tris.size(); i += 3) {
      const uint32_t t[3] = {tris[i], tris[i + 1], tris[i + 2]};
      ASSERT_TRUE(t[0] != t[1] && t[1] != t[2] && t[0] != t[2]);
      for (int e = 0; e < 3; ++e) ++edges[std::minmax(t[e], t[(e + 1) % 3])];
      glm::vec3 p = d.vertices[t[0]].position, q = d.vertices[t[1]].position, r = d.vertices[t[2]].position;
      double cross = double(q.x - p.x) * (r.z - p.z) - double(q.z - p.z) * (r.x - p.x);
      // The builders' triangles run counter-clockwise from above (+y): a negative cross here.
      if (cross > 1e-3) ++turnedOver;
      area += 0.5 * std::abs(cross);
      if (std::abs(cross) > 1e-3)
        for (int e = 0; e < 3; ++e) groundEdges.insert(std::minmax(t[e], t[(e + 1) % 3]));
    }
    EXPECT_EQ(turnedOver, 0) << "seen from above, every triangle turns the way the ground's do";
    // A ground edge only one triangle has is a crack, unless it is the ground's own rim. (The
    // upright triangles' other edges may stand free: a fin on a joint, not a gap in it.)
    for (const auto& e : groundEdges)
      ASSERT_TRUE(edges[e] >= 2 || onOuterEdge(e.first, e.second)) << e.first << "-" << e.second;
    EXPECT_NEAR(area, 170.0 * 120.0, 1e-3) << "the ground covered once, no overlap";
  }
}

TEST(CoarseGround, OnlyAGridTheTilesSplitAtWholeCoarseCellsHasCoarseForms) {
  struct Case {
    const char* what;
    MeshData mesh;
    bool coarse;
  };
  MeshData bent = heightGrid(16, 16, 5.0f);
  bent.vertices[40].position.x += 1.0f;
  Case cases[] = {
      {"a 5 m grid", heightGrid(16, 16, 5.0f), true},
      {"a point off the grid", bent, false},
      {"3 m cells: 40 m tiles cut them", heightGrid(30, 30, 3.0f), false},
      {"10 m cells: four a tile, one coarse cell", heightGrid(8, 8, 10.0f), true},
  };
  for (Case& c : cases) {
    std::vector<uint32_t> idx;
    auto tiles = tileTriangles(c.mesh.vertices, c.mesh.indices, 40.0f, idx);
    EXPECT_EQ(coarseGroundTiles(c.mesh.vertices, tiles, 40.0f, idx).empty(), !c.coarse) << c.what;
  }
}

// One pick: the lights, the sphere they must reach, and the expected indices into the list in
// ascending order.
struct PickCase {
  const char* what;
  std::vector<glm::vec4> lights;  // position, range
  glm::vec3 centre;
  float radius;
  std::vector<int> want;
};

void PrintTo(const PickCase& c, std::ostream* os) { *os << c.what; }

class LightPicking : public ::testing::TestWithParam<PickCase> {};

TEST_P(LightPicking, KeepsTheNearestThatReach) {
  const PickCase& c = GetParam();
  LightPick p = pickLights(c.lights.data(), static_cast<int>(c.lights.size()), c.centre, c.radius);
  // Just the first count entries of the fixed index array are results.
  std::vector<int> got(p.index.begin(), p.index.begin() + p.count);
  EXPECT_EQ(got, c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LightPicking,
    ::testing::Values(
        PickCase{"none in reach", {{100, 5, 0, 22}, {-80, 5, 0, 22}}, {0, 0, 0}, 10.0f, {}},
        PickCase{"reach plus radius just touches", {{31.9f, 0, 0, 22}, {32.1f, 0, 0, 22}}, {0, 0, 0}, 10.0f, {0}},
        // Six lamps along a street, 10 m apart: the four nearest the middle stay, in list order.
        PickCase{"too many: farthest dropped",
                 {{-25, 5, 0, 22}, {-15, 5, 0, 22}, {-5, 5, 0, 22}, {5, 5, 0, 22}, {15, 5, 0, 22}, {27, 5, 0, 22}},
                 {1, 0, 0}, 20.0f, {1, 2, 3, 4}},
        PickCase{"a long-reaching light counts from afar", {{0, 0, 90, 100}, {0, 0, 40, 5}}, {0, 0, 0}, 10.0f, {0}}),
    [](const auto& info) {
      std::string n = info.param.what;
      // GoogleTest names may not hold spaces or punctuation, so those become underscores. The cast
      // matters because isalnum is undefined for negative char values.
      std::replace_if(n.begin(), n.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
      return n;
    });

// The sky is left out below its floor, and the fog colour filled in there instead: every ray
// under the floor must dip far enough below the horizon and stay far enough from the sun or
// moon that sky.frag gives the fog's colour alone. A tilted camera, a low sun and a wide lens
// each bend the band's edge; a chase camera in the day must still save the lower screen.
struct SkyFloorCase {
  const char* view;
  float pitchDeg, rollDeg, fovDeg, sunHeightDeg;
  bool night;
  bool cuts;  // whether a band below the floor is expected at all
};

class SkyFloor : public ::testing::TestWithParam<SkyFloorCase> {};

TEST_P(SkyFloor, EveryRayBelowTheFloorShowsOnlyFog) {
  const SkyFloorCase c = GetParam();
  const glm::vec3 eye(0.0f, 3.0f, 0.0f);
  const float pitch = glm::radians(c.pitchDeg), roll = glm::radians(c.rollDeg);
  const glm::vec3 fwd(0.0f, std::sin(pitch), -std::cos(pitch));
  const glm::vec3 up = glm::rotate(glm::mat4(1.0f), roll, fwd) * glm::vec4(0.0f, 1.0f, 0.0f, 0.0f);
  const glm::mat4 viewProj =
      glm::perspective(glm::radians(c.fovDeg), 16.0f / 9.0f, 0.3f, 280.0f) * glm::lookAt(eye, eye + fwd, up);
  const glm::mat4 inv = glm::inverse(viewProj);
  const float h = glm::radians(c.sunHeightDeg);
  // The sun ahead and to one side, where its glow reaches furthest down into the view.
  const glm::vec3 sun = glm::normalize(glm::vec3(0.4f * std::cos(h), std::sin(h), -std::cos(h)));
  const float floor = skyFloorNdc(inv, sun, c.night);
  ASSERT_GE(floor, -1.0f);
  EXPECT_EQ(floor > -1.0f, c.cuts) << floor;
  const float glowGoneCos = c.night ? 0.93f : 0.667f;
  for (int i = 0; i <= 40; ++i)
    for (int j = 0; j <= 40 && floor > -1.0f; ++j) {
      const float x = -1.0f + 2.0f * static_cast<float>(i) / 40.0f;
      const float y = -1.0f + (floor + 1.0f) * static_cast<float>(j) / 40.0f;
      const glm::vec4 far = inv * glm::vec4(x, y, 1.0f, 1.0f), near = inv * glm::vec4(x, y, -1.0f, 1.0f);
      const glm::vec3 dir = glm::normalize(glm::vec3(far) / far.w - glm::vec3(near) / near.w);
      EXPECT_LE(dir.y, -0.125f) << x << "," << y;
      EXPECT_LE(glm::dot(dir, sun), glowGoneCos) << x << "," << y;
    }
}

void PrintTo(const SkyFloorCase& c, std::ostream* os) { *os << c.view; }

INSTANTIATE_TEST_SUITE_P(Views, SkyFloor,
                         ::testing::Values(SkyFloorCase{"ChaseCamera", -8.0f, 0.0f, 60.0f, 60.0f, false, true},
                                           SkyFloorCase{"LeaningLeft", -8.0f, 12.0f, 60.0f, 60.0f, false, true},
                                           SkyFloorCase{"LeaningRight", -8.0f, -12.0f, 60.0f, 60.0f, false, true},
                                           SkyFloorCase{"WideLens", -8.0f, 0.0f, 90.0f, 60.0f, false, true},
                                           SkyFloorCase{"LowSun", -8.0f, 0.0f, 60.0f, 5.0f, false, false},
                                           SkyFloorCase{"LookingDown", -30.0f, 0.0f, 60.0f, 20.0f, false, true},
                                           SkyFloorCase{"Moonlight", -8.0f, 0.0f, 60.0f, 35.0f, true, true},
                                           SkyFloorCase{"LookingUp", 25.0f, 0.0f, 60.0f, 60.0f, false, false}),
                         [](const ::testing::TestParamInfo<SkyFloorCase>& i) { return std::string(i.param.view); });

}  // namespace
}  // namespace dr

// Which screen tiles of the kept UI are drawn again: where a run of triangles changed, appeared,
// went or moved since the last frame, or changed places with one it overlaps; and what is laid
// over the scene.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "view/render/ui_damage.h"

namespace dr {
namespace {

constexpr int T = UiDamage::kTile;
constexpr glm::ivec2 kScreen{5 * T, 3 * T - 20};  // the last row of tiles is short

// The tiles (column, row) the boxes cover, checking on the way that no two boxes share a pixel
// and that all lie on the screen.
std::set<std::pair<int, int>> tilesOf(const std::vector<PixelBox>& boxes, glm::ivec2 screen) {
  std::set<std::pair<int, int>> tiles;
  std::set<std::pair<int, int>> pixels;
  for (const PixelBox& b : boxes) {
    EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.z <= screen.x && b.w <= screen.y && b.x < b.z && b.y < b.w);
    for (int y = b.y; y < b.w; y += 4)
      for (int x = b.x; x < b.z; x += 4) EXPECT_TRUE(pixels.insert({x, y}).second) << "boxes overlap at " << x << "," << y;
    for (int ty = b.y / T; ty * T < b.w; ++ty)
      for (int tx = b.x / T; tx * T < b.z; ++tx) tiles.insert({tx, ty});
  }
  return tiles;
}

using Tiles = std::set<std::pair<int, int>>;

TEST(UiDamage, OnlyTheTilesWhereTheRunsDifferAreDrawnAgain) {
  const UiRun panel{1, {10, 10, 150, 60}};             // tiles (0..2, 0)
  const UiRun label{2, {20, 20, 60, 50}};              // over the panel, tile (0, 0)
  const UiRun gauge{3, {200, 100, 300, 120}};          // tiles (3..4, 1)
  const UiRun bar{4, {2 * T + 5, 2 * T + 5, 2 * T + 30, kScreen.y}};  // tile (2, 2), to the screen's edge
  const std::vector<UiRun> hud{panel, label, gauge, bar};
  const Tiles held{{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {2, 2}};
  struct Case {
    const char* what;
    std::vector<UiRun> next;
    Tiles damaged;
  };
  const UiRun label2{5, label.box};
  const UiRun movedGauge{3, {200, 140, 300, 160}};  // tiles (3..4, 2)
  const std::vector<Case> cases{
      {"the same runs", hud, {}},
      {"a label's text changes", {panel, label2, gauge, bar}, {{0, 0}}},
      {"a gauge moves down a row", {panel, label, movedGauge, bar}, {{3, 2}, {4, 2}}},
      {"a label goes: the panel under it is drawn again", {panel, gauge, bar}, {{0, 0}}},
      {"a run comes", {panel, label, gauge, bar, UiRun{6, {0, 130, 40, 150}}}, {{0, 2}}},
      {"the label goes under the panel", {label, panel, gauge, bar}, {{0, 0}, {1, 0}, {2, 0}}},
  };
  for (const Case& c : cases) {
    UiDamage d;
    d.update(hud, kScreen);
    EXPECT_EQ(tilesOf(d.damaged(), kScreen), held) << c.what << ": a first frame draws every tile it holds";
    EXPECT_EQ(tilesOf(d.covered(), kScreen), held) << c.what;
    d.update(c.next, kScreen);
    EXPECT_EQ(tilesOf(d.damaged(), kScreen), c.damaged) << c.what;
    Tiles covered;
    for (const UiRun& r : c.next) covered.merge(tilesOf({r.box}, kScreen));
    EXPECT_EQ(tilesOf(d.covered(), kScreen), covered) << c.what << ": only tiles a run holds are laid over the scene";
  }
}

TEST(UiDamage, ANewSizeOrLostPixelsDrawEveryTileAgain) {
  const std::vector<UiRun> hud{{1, {10, 10, 150, 60}}, {2, {0, 0, 0, 0}}, {3, {-40, 100, 30, 400}}};
  UiDamage d;
  d.update(hud, kScreen);
  d.update(hud, kScreen);
  EXPECT_TRUE(d.damaged().empty());
  const Tiles all{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}};
  d.invalidate();
  d.update(hud, kScreen);
  EXPECT_EQ(tilesOf(d.damaged(), kScreen), all) << "after the kept pixels were lost";
  const glm::ivec2 wider{kScreen.x + T, kScreen.y};
  d.update(hud, wider);
  EXPECT_EQ(tilesOf(d.damaged(), wider), all) << "on a new size";
  d.update(hud, wider);
  EXPECT_TRUE(d.damaged().empty());
}

TEST(UiDamage, ABlockOfTilesIsOneBox) {
  UiDamage d;
  d.update(std::vector<UiRun>{{1, {T / 2, T / 2, 3 * T - 1, 2 * T + 1}}}, kScreen);
  ASSERT_EQ(d.covered().size(), 1u);
  EXPECT_EQ(d.covered()[0], PixelBox(0, 0, 3 * T, kScreen.y));
}

}  // namespace
}  // namespace dr

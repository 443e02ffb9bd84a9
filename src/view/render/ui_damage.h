#pragma once
// Where the UI's picture changed since the last frame. The UI is kept in a texture of its own and
// laid over the scene each frame; only the screen tiles where what it draws changed are drawn
// into that texture again. What it draws is a list of runs of triangles, each known by a hash
// of its vertices and by the box its pixels lie in: a tile is damaged where a run of this frame
// or the last lies that the other frame does not draw, in the same order.
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace dr {

// A run's pixels: x0, y0 inclusive, x1, y1 exclusive, in framebuffer pixels from the top left.
using PixelBox = glm::ivec4;

struct UiRun {
  uint64_t hash = 0;
  PixelBox box{0};
  bool operator==(const UiRun&) const = default;
};

class UiDamage {
public:
  static constexpr int kTile = 64;  // as the software rasteriser bins the screen

  // Takes this frame's runs, in drawing order, on a framebuffer `size` pixels big.
  void update(std::span<const UiRun> runs, glm::ivec2 size);
  // Everything counts as changed at the next update (the kept pixels were lost).
  void invalidate() { all_ = true; }

  // Disjoint boxes of whole tiles, within the framebuffer: the tiles that hold a run and must
  // be drawn again, and every tile that holds a run (what is laid over the scene).
  const std::vector<PixelBox>& damaged() const { return damaged_; }
  const std::vector<PixelBox>& covered() const { return covered_; }

private:
  void mark(std::vector<uint8_t>& tiles, const PixelBox& box) const;
  void boxes(const std::vector<uint8_t>& tiles, std::vector<PixelBox>& out) const;

  std::vector<UiRun> last_;
  std::vector<uint8_t> changed_, held_, damagedTiles_;
  std::vector<int> lastUsed_;
  std::vector<PixelBox> damaged_, covered_;
  glm::ivec2 size_{0}, tiles_{0};
  bool all_ = true;
};

}  // namespace dr

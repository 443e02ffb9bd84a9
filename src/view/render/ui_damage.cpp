#include "view/render/ui_damage.h"

#include <algorithm>

namespace dr {

void UiDamage::mark(std::vector<uint8_t>& tiles, const PixelBox& box) const {
  const glm::ivec2 lo = glm::max(glm::ivec2(box.x, box.y), glm::ivec2(0));
  const glm::ivec2 hi = glm::min(glm::ivec2(box.z, box.w), size_);
  if (hi.x <= lo.x || hi.y <= lo.y) return;
  for (int ty = lo.y / kTile; ty <= (hi.y - 1) / kTile; ++ty)
    for (int tx = lo.x / kTile; tx <= (hi.x - 1) / kTile; ++tx) tiles[static_cast<std::size_t>(ty * tiles_.x + tx)] = 1;
}

// Each row's spans of marked tiles; a span the row above ended with grows down instead.
void UiDamage::boxes(const std::vector<uint8_t>& tiles, std::vector<PixelBox>& out) const {
  out.clear();
  for (int ty = 0; ty < tiles_.y; ++ty) {
    const int y0 = ty * kTile, y1 = std::min(y0 + kTile, size_.y);
    for (int tx = 0; tx < tiles_.x;) {
      if (!tiles[static_cast<std::size_t>(ty * tiles_.x + tx)]) {
        ++tx;
        continue;
      }
      const int from = tx;
      while (tx < tiles_.x && tiles[static_cast<std::size_t>(ty * tiles_.x + tx)]) ++tx;
      const int x0 = from * kTile, x1 = std::min(tx * kTile, size_.x);
      auto above = std::find_if(out.begin(), out.end(), [&](const PixelBox& b) { return b.x == x0 && b.z == x1 && b.w == y0; });
      if (above != out.end()) above->w = y1;
      else out.push_back({x0, y0, x1, y1});
    }
  }
}

void UiDamage::update(std::span<const UiRun> runs, glm::ivec2 size) {
  if (size != size_) {
    size_ = size;
    tiles_ = (size + (kTile - 1)) / kTile;
    all_ = true;
  }
  const auto count = static_cast<std::size_t>(tiles_.x * tiles_.y);
  changed_.assign(count, all_ ? 1 : 0);
  held_.assign(count, 0);
  // Each run of this frame is matched to the same run of the last, in the same order; the rest
  // of either frame is damage.
  lastUsed_.assign(last_.size(), 0);
  std::size_t next = 0;
  for (const UiRun& r : runs) {
    mark(held_, r.box);
    if (all_) continue;
    std::size_t k = next;
    while (k < last_.size() && last_[k] != r) ++k;
    if (k == last_.size()) {
      mark(changed_, r.box);
      continue;
    }
    lastUsed_[k] = 1;
    next = k + 1;
  }
  for (std::size_t k = 0; k < last_.size(); ++k)
    if (!lastUsed_[k]) mark(changed_, last_[k].box);
  all_ = false;
  last_.assign(runs.begin(), runs.end());
  // A tile that holds no run is never laid over the scene: it is drawn when a run comes to it.
  damagedTiles_.resize(count);
  for (std::size_t i = 0; i < count; ++i) damagedTiles_[i] = changed_[i] & held_[i];
  boxes(damagedTiles_, damaged_);
  boxes(held_, covered_);
}

}  // namespace dr

/*
 * Collects frame times in seconds and derives rates from their quantiles. Each quantile query
 * sorts a copy, so the recorded order stays untouched.
 */
#include "view/frame_stats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace dr {

void FrameStats::record(float frameS) {
  // Zero, negative and non-finite times are dropped, so they count neither as frames nor as wall
  // time.
  if (frameS > 0.0f && std::isfinite(frameS)) frames_.push_back(frameS);
}

double FrameStats::wallSeconds() const { return std::accumulate(frames_.begin(), frames_.end(), 0.0); }

double FrameStats::frameTimeAtQuantile(double q) const {
  if (frames_.empty()) return 0.0;
  std::vector<float> sorted(frames_);
  std::sort(sorted.begin(), sorted.end());
  // Linear interpolation between the two nearest ranks.
  double pos = q * static_cast<double>(sorted.size() - 1);
  // Four frames at q 0.5 give pos 1.5, halfway between ranks 1 and 2. The min below keeps hi in
  // range when lo is the last rank.
  auto lo = static_cast<std::size_t>(std::floor(pos));
  std::size_t hi = std::min(lo + 1, sorted.size() - 1);
  double t = pos - static_cast<double>(lo);
  return sorted[lo] * (1.0 - t) + sorted[hi] * t;
}

double FrameStats::fpsMedian() const {
  double t = frameTimeAtQuantile(0.5);
  return t > 0.0 ? 1.0 / t : 0.0;
}

double FrameStats::fpsP1Low() const {
  double t = frameTimeAtQuantile(0.99);
  return t > 0.0 ? 1.0 / t : 0.0;
}

std::string FrameStats::json() const {
  return fmt::format(R"({{"fps_median":{:.2f},"fps_p1_low":{:.2f},"frames":{},"wall_seconds":{:.3f}}})", fpsMedian(),
                     fpsP1Low(), frames(), wallSeconds());
}

}  // namespace dr

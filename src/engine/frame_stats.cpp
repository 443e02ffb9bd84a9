/*
 * Sorts frame times into histogram buckets and reads the median and 99th percentile back from the
 * counts, so those two are approximate, while the worst frame and the total are tracked apart from
 * the buckets.
 */
#include "engine/frame_stats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace dr {

void FrameStats::record(float frameS) {
  // Negated so that NaN, which fails every comparison, is dropped too.
  if (!(frameS > 0.0f) || !std::isfinite(frameS)) return;
  // Raising short times to kMinS keeps the logarithm from going negative; the min below puts
  // overlong ones in the last bucket. 10 ms gives floor(925.6) = 925, read back as about 9.99 ms.
  const double b = std::floor(std::log(std::max<double>(frameS, kMinS) / kMinS) / std::log(kGrowth));
  counts_[std::min(static_cast<std::size_t>(b), kBuckets - 1)]++;
  ++frames_;
  wallS_ += frameS;
  worstS_ = std::max<double>(worstS_, frameS);
}

void FrameStats::clear() {
  counts_.fill(0);
  frames_ = 0;
  wallS_ = 0.0;
  worstS_ = 0.0;
}

double FrameStats::frameTimeAtQuantile(double q) const {
  if (frames_ == 0) return 0.0;
  // Nearest rank: the smallest frame time that at least q of the frames do not exceed.
  const auto rank = static_cast<uint64_t>(std::ceil(q * static_cast<double>(frames_)));
  uint64_t seen = 0;
  for (std::size_t k = 0; k < kBuckets; ++k) {
    seen += counts_[k];
    // With q = 0 the rank is 0, which an empty first bucket would already satisfy.
    if (seen >= std::max<uint64_t>(rank, 1))
      return kMinS * std::pow(kGrowth, static_cast<double>(k) + 0.5);  // the bucket's middle
  }
  return 0.0;
}

double FrameStats::fpsMedian() const {
  double t = frameTimeAtQuantile(0.5);
  return t > 0.0 ? 1.0 / t : 0.0;
}

double FrameStats::fpsP1Low() const {
  double t = p99FrameS();
  return t > 0.0 ? 1.0 / t : 0.0;
}

std::string FrameStats::json(double firstPresentClockS) const {
  std::string s = fmt::format(
      R"({{"fps_median":{:.2f},"fps_p1_low":{:.2f},"p99_frame_ms":{:.4f},"worst_frame_ms":{:.4f},"frames":{},"wall_seconds":{:.3f})",
      fpsMedian(), fpsP1Low(), p99FrameS() * 1e3, worstFrameS() * 1e3, frames(), wallSeconds());
  if (firstPresentClockS > 0.0) s += fmt::format(R"(,"first_frame_monotonic_s":{:.6f})", firstPresentClockS);
  return s + "}";
}

}  // namespace dr

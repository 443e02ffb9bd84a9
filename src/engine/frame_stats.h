#pragma once
// Frame-rate figures of a run for --bench: the median frame rate, the "1% low" (the rate at
// the 99th percentile of frame times, i.e. the slowest 1% of frames), that 99th percentile and
// the worst frame as times, frames and wall time.
// Frame times go into a fixed histogram with 1% wide buckets, so an evening of play or a soak
// of a thousand races costs no more memory than one frame.
#include <array>
#include <cstdint>
#include <string>

namespace dr {

class FrameStats {
public:
  void record(float frameS);
  void clear();

  int frames() const { return static_cast<int>(frames_); }
  double wallSeconds() const { return wallS_; }
  double fpsMedian() const;
  double fpsP1Low() const;
  double p99FrameS() const { return frameTimeAtQuantile(0.99); }
  double worstFrameS() const { return worstS_; }
  // {"fps_median":..,"fps_p1_low":..,"p99_frame_ms":..,"worst_frame_ms":..,"frames":..,"wall_seconds":..},
  // and "first_frame_monotonic_s" when a window presented one (see GameWindow::firstPresentClockS).
  std::string json(double firstPresentClockS = 0.0) const;

private:
  // Buckets from 1 us up to 100 s, each 1% wider than the last.
  static constexpr double kMinS = 1e-6;
  static constexpr double kGrowth = 1.01;
  static constexpr std::size_t kBuckets = 1852;

  double frameTimeAtQuantile(double q) const;

  std::array<uint32_t, kBuckets> counts_{};
  uint64_t frames_ = 0;
  double wallS_ = 0.0;
  double worstS_ = 0.0;
};

}  // namespace dr

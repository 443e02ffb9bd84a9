#pragma once
// Frame-rate figures of a run for --bench: the median frame rate, the "1% low" (the rate at
// the 99th percentile of frame times, i.e. the slowest 1% of frames), frames and wall time.
#include <string>
#include <vector>

namespace dr {

class FrameStats {
public:
  FrameStats() { frames_.reserve(1 << 16); }

  void record(float frameS);
  void clear() { frames_.clear(); }

  int frames() const { return static_cast<int>(frames_.size()); }
  double wallSeconds() const;
  double fpsMedian() const;
  double fpsP1Low() const;
  // {"fps_median":..,"fps_p1_low":..,"frames":..,"wall_seconds":..}
  std::string json() const;

private:
  double frameTimeAtQuantile(double q) const;
  std::vector<float> frames_;
};

}  // namespace dr

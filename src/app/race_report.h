#pragma once
// What a headless race reports: the level and kind, the outcome flag, the store's race results
// at exit, the coins and level before and after, and the loop's counters and wall time (last,
// with the wall time per frame, since only they differ between two runs). Also the one
// progress line of a demo race.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/engine.h"

namespace dr {

class RaceRecorder {
public:
  explicit RaceRecorder(Engine& engine);

  // Call after every frame: notes the level when a race scene has just been built.
  void afterFrame();
  void printProgress();
  void endProgress();
  std::string reportJson(double wallSeconds) const;

  std::optional<int32_t> level() const { return level_; }

private:
  Engine& engine_;
  int32_t coinsBefore_;
  int32_t levelBefore_;
  std::optional<int32_t> level_;
  uint64_t loadsSeen_ = 0;
  double lastProgressS_ = -1.0;
  bool progressShown_ = false;
};

}  // namespace dr

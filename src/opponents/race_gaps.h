#pragma once
// Time gaps beside the rivals list: how far the nearest racer ahead leads the player, and how
// far the player leads the nearest racer behind. A gap is a split taken at the last waypoint
// both have passed: the difference of the times they passed it. The nearer racer ahead shows
// as "+00:03" (the player is 3 s down), the nearer one behind as "-00:05" (5 s up), in the race
// clock's minutes and seconds; "--:--" while there is none or no waypoint is common yet.
#include <array>
#include <cstdint>

#include "engine/component.h"

namespace dr {

class DrivenVehicle;
class Kadrel_AI;
class TextLabel;

class RaceGaps : public Component {
public:
  const DrivenVehicle* driven = nullptr;
  std::array<const Kadrel_AI*, 4> cars{};
  TextLabel* aheadGap = nullptr;
  TextLabel* behindGap = nullptr;

  void start() override;
  void lateUpdate() override;

private:
  // The times a racer passed its latest waypoints; older ones are let go, and a gap further
  // back than that is not shown.
  static constexpr int32_t kKept = 256;
  struct Splits {
    std::array<float, kKept> passedAt{};
    int32_t counted = 0;
    bool holds(int32_t count) const { return count > 0 && count <= counted && count > counted - kKept; }
    float at(int32_t count) const { return passedAt[static_cast<std::size_t>(count % kKept)]; }
  };
  static void note(Splits& s, const Kadrel_AI& tracker, float now);

  const Kadrel_AI* player_ = nullptr;
  std::array<Splits, 5> splits_{};  // the player first, then the four opponents
};

}  // namespace dr

#pragma once
// How hard the opponents push, by level: slow enough on the first levels that the starting quad
// wins, the full pace of the better quads by level 30, a little more on the bonus levels. Each
// opponent also gets a small seeded variation so that no two races are the same. It must wake
// before the race controller shows the opponents, so that they are tuned before they start.
#include <array>

#include "engine/component.h"

namespace dr {

class AiDriver;
class VehicleController;

class OpponentPace : public Component {
public:
  std::array<VehicleController*, 4> opponents{};
  std::array<AiDriver*, 4> drivers{};

  // The share of its own tuning an opponent drives with on a level.
  static float paceFor(int level);

  void awake() override;
};

}  // namespace dr

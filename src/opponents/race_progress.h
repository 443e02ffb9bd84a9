#pragma once
// The HUD's progress line, LAP "1/1" and CHECKPOINT "2/3": the player's lap, out of the race's
// one lap (an elimination race has no finish, so no lap count to reach: "2"), and the route's
// checkpoints passed on this lap. A checkpoint counts as passed with the first waypoint beyond
// it, by the player's own tracker, so a new lap starts again from none.
#include <cstdint>
#include <vector>

#include "engine/component.h"

namespace dr {

class DrivenVehicle;
class Kadrel_AI;
class SceneObject;
class TextLabel;

class RaceProgress : public Component {
public:
  const DrivenVehicle* driven = nullptr;
  TextLabel* lapCount = nullptr;
  TextLabel* checkpointCount = nullptr;
  // Every route's checkpoints; the raced route's are those shown.
  std::vector<const SceneObject*> checkpoints;

  void start() override;
  void lateUpdate() override;

private:
  void placeCheckpoints();

  const Kadrel_AI* tracker_ = nullptr;
  bool openEnded_ = false;
  bool placed_ = false;
  // For each of the raced route's checkpoints, the first waypoint past it.
  std::vector<int32_t> beyond_;
  int32_t shownLap_ = -1;
  int32_t shownPassed_ = -1;
};

}  // namespace dr

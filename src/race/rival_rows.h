#pragma once
// Shows a HUD row per opponent only while that opponent takes part: a one-to-one race leaves
// three opponents out, and their rows (still updated by the live places) would list racers who
// are not there. Sits on the HUD, which stays active, so it can show a row again.
#include <array>

#include "engine/component.h"

namespace dr {

class SceneObject;

class RivalRows : public Component {
public:
  std::array<SceneObject*, 4> rows{};
  std::array<const SceneObject*, 4> opponents{};

  void lateUpdate() override;
};

}  // namespace dr

#pragma once
// The ground of an environment as the physics sees it. The heightfield enters the scene's
// physics world when the environment is first shown, so hidden worlds never cost a thing.
#include <memory>

#include "engine/component.h"
#include "physics/terrain_heightfield.h"

namespace dr {

class TerrainCollider : public Component {
public:
  std::shared_ptr<const TerrainHeightfield> heightfield;

  void awake() override;
  bool added() const { return added_; }

private:
  bool added_ = false;
};

}  // namespace dr

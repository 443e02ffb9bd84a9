#pragma once
// Ties the race to whichever of the five player vehicles the spawn showed: the live positions
// follow its tracker and the chase camera follows it from the start, and at the same 4-second
// mark as the opponents it is allowed to drive (with --autopilot its own AI driver takes over).
#include <vector>

#include "engine/component.h"

namespace dr {

class ChaseCamera;
class Player_Position;
class SceneObject;

class DrivenVehicle : public Component {
public:
  std::vector<SceneObject*> vehicles;  // the five, in the garage's order
  Player_Position* positions = nullptr;
  ChaseCamera* camera = nullptr;
  bool autopilot = false;
  float releaseS = 4.0f;

  // Runs after the race controller's set-up, so the chosen vehicle is already shown.
  void awake() override;
  void Release();

  SceneObject* driven() const { return driven_; }

  std::span<const NamedOperation> operations() const override;

private:
  SceneObject* driven_ = nullptr;
};

}  // namespace dr

#pragma once
// Ties the race to whichever of the five player vehicles the spawn showed: the chase camera
// follows it from the start, whoever else needs it hears of it once (the scene points the live
// positions at its tracker), and at the same 4-second mark as the opponents it is allowed to
// drive (with --autopilot its own AI driver takes over).
#include <functional>
#include <vector>

#include "engine/component.h"

namespace dr {

class ChaseCamera;
class SceneObject;

class DrivenVehicle : public Component {
public:
  std::vector<SceneObject*> vehicles;  // the five, in the garage's order
  // Called once at scene creation with the vehicle found shown.
  std::function<void(SceneObject& driven)> onDriven;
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

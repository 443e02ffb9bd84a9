#pragma once
// The race's on-screen controls ("RMB") and the keyboard and pad: they drive the active
// player vehicle only. Scheme 0 touch buttons, 1 tilt, 2 steering wheel, 3 joystick; any other
// index leaves the scheme as it is.
#include <vector>

#include "engine/component.h"

namespace dr {

class Button;
class SceneObject;
class VehicleController;

class MobileControls : public Component {
public:
  std::vector<VehicleController*> playerVehicles;
  // The scheme's control groups, shown for the selected scheme only.
  SceneObject* touchButtons = nullptr;
  SceneObject* tiltControls = nullptr;
  SceneObject* steeringWheel = nullptr;
  SceneObject* joystick = nullptr;
  // Set by --autopilot: the AI driver holds the controls instead.
  bool autopilot = false;

  int scheme() const { return scheme_; }
  void selectScheme(int index);

  void update() override;

private:
  int scheme_ = 0;
};

}  // namespace dr

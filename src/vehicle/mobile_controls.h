#pragma once
// The race's on-screen controls ("RMB") and the keyboard and pad: they drive the active
// player vehicle only. On/off steering goes through a SteerRamp; sticks, tilt and the wheel
// steer as they are. Scheme 0 touch buttons, 1 tilt, 2 steering wheel, 3 joystick; any other
// index leaves the scheme as it is.
#include <vector>

#include "engine/component.h"
#include "vehicle/steer_ramp.h"

namespace dr {

class Button;
class SceneObject;
class TextLabel;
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
  // The way on from the first-race instructions: the autopilot presses it as soon as it shows,
  // as a player would, so a race it drives starts on the same timeline as any later race.
  Button* startButton = nullptr;
  // Shows the selected scheme's name, so the button that cycles them says where it is.
  TextLabel* schemeLabel = nullptr;
  // Pressing Enter (the pad's A) clicks the first of these that is shown and usable: the way on
  // from the first-race instructions, resume, retry. Without them a player on the keyboard or a
  // pad alone would be stuck at a panel.
  std::vector<Button*> confirmButtons;

  static const char* schemeName(int index);

  int scheme() const { return scheme_; }
  void selectScheme(int index);

  void update() override;

private:
  void confirm();

  int scheme_ = 0;
  SteerRamp keySteer_;  // keys, the d-pad and the touch arrows
};

}  // namespace dr

#pragma once
// The HUD's speedometer and nitro gauge for the vehicle the player drives: its speed over the
// ground in km/h as a number and as a bar against its top speed, and what is left of its nitro
// reserve.
#include "engine/component.h"

namespace dr {

class DrivenVehicle;
class Gauge;
class TextLabel;
class VehicleController;

class SpeedGauges : public Component {
public:
  const DrivenVehicle* driven = nullptr;
  TextLabel* speedText = nullptr;
  Gauge* speedBar = nullptr;
  Gauge* nitroBar = nullptr;

  void start() override;
  void lateUpdate() override;

private:
  const VehicleController* vehicle_ = nullptr;
};

}  // namespace dr

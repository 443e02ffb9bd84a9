#pragma once
// Turns the garage's display stand slowly about its vertical axis, so the vehicle on show is
// seen from every side behind the menu.
#include "engine/component.h"

namespace dr {

class Turntable : public Component {
public:
  float degreesPerSecond = 18.0f;

  void update() override;
};

}  // namespace dr

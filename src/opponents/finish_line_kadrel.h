#pragma once
// The finish trigger: gives racers places in the order they first cross it and stores each
// place with the racer's time, counted in scaled game time from the finish line's first frame.
#include <cstdint>

#include "engine/component.h"

namespace dr {

class FinishLine_Kadrel : public Component {
public:
  bool Car1 = false;  // the player
  bool Car2 = false;  // opponents 1 to 4
  bool Car3 = false;
  bool Car4 = false;
  bool Car5 = false;
  int32_t i = 0;
  float totalTime = 0.0f;

  void start() override;
  void update() override;
  void onTriggerEnter(SceneObject& other) override;

private:
  bool& crossed(std::size_t row);
};

}  // namespace dr

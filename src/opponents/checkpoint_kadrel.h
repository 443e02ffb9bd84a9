#pragma once
// A checkpoint trigger on the route: gives racers places in the order they first cross it,
// stores each place, and shows the player's place on its label ("5" as soon as four opponents
// are through ahead of the player).
#include <cstdint>

#include "engine/component.h"

namespace dr {

class TextLabel;

class Checkpoint_Kadrel : public Component {
public:
  bool Car1 = false;  // the player
  bool Car2 = false;  // opponents 1 to 4
  bool Car3 = false;
  bool Car4 = false;
  bool Car5 = false;
  int32_t i = 0;
  TextLabel* CarPosition = nullptr;

  void onTriggerEnter(SceneObject& other) override;

private:
  bool& crossed(std::size_t row);
};

}  // namespace dr

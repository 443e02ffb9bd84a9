#pragma once
// The live places on screen. Every frame the player is compared with each opponent in turn by
// waypoints passed, and the two place numbers move one step toward that order. Display only:
// the official places come from the checkpoints and the finish line.
#include <cstdint>

#include "engine/component.h"

namespace dr {

class Kadrel_AI;
class TextLabel;

class Player_Position : public Component {
public:
  Kadrel_AI* player1 = nullptr;
  Kadrel_AI* car1 = nullptr;
  Kadrel_AI* car2 = nullptr;
  Kadrel_AI* car3 = nullptr;
  Kadrel_AI* car4 = nullptr;
  int32_t enemypositionnumber1 = 0;
  int32_t enemypositionnumber2 = 0;
  int32_t enemypositionnumber3 = 0;
  int32_t enemypositionnumber4 = 0;
  int32_t playerpositionnumber = 0;
  TextLabel* emenyposition1 = nullptr;
  TextLabel* emenyposition2 = nullptr;
  TextLabel* emenyposition3 = nullptr;
  TextLabel* emenyposition4 = nullptr;
  TextLabel* playerposition = nullptr;

  void update() override;
};

}  // namespace dr

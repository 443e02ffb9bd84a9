/*
 * Moves the place numbers in pairs, one up and one down, so the five keep the sum they were given,
 * then writes them to the labels every frame.
 */
#include "opponents/player_position.h"

#include "engine/label_text.h"
#include "opponents/kadrel_ai.h"

namespace dr {

void Player_Position::update() {
  Kadrel_AI* cars[] = {car1, car2, car3, car4};
  int32_t* numbers[] = {&enemypositionnumber1, &enemypositionnumber2, &enemypositionnumber3,
                        &enemypositionnumber4};
  for (std::size_t k = 0; k < 4; ++k) {
    const int32_t p = player1 ? player1->totalWaypointPassed : 0;
    const int32_t c = cars[k] ? cars[k]->totalWaypointPassed : 0;
    int32_t& enemy = *numbers[k];
    // Against opponent 1 a tie moves nobody; against the others a tie counts for the player.
    bool playerAhead;
    if (k == 0) {
      if (p == c) continue;
      playerAhead = p > c;
    } else {
      playerAhead = p >= c;
    }
    // Two neighbours swap: with the player at 3 and the opponent at 2, a player ahead turns these
    // into 2 and 3. The next opponent is compared with the player's number as already moved here.
    if (playerAhead && enemy < playerpositionnumber) {
      ++enemy;
      --playerpositionnumber;
    } else if (!playerAhead && enemy > playerpositionnumber) {
      --enemy;
      ++playerpositionnumber;
    }
  }
  setLabelNumber(playerposition, playerpositionnumber);
  setLabelNumber(emenyposition1, enemypositionnumber1);
  setLabelNumber(emenyposition2, enemypositionnumber2);
  setLabelNumber(emenyposition3, enemypositionnumber3);
  setLabelNumber(emenyposition4, enemypositionnumber4);
}

}  // namespace dr

#include "opponents/checkpoint_kadrel.h"

#include "engine/engine.h"
#include "engine/label_text.h"
#include "engine/object.h"
#include "state/racer_table.h"

namespace dr {

namespace {
constexpr int32_t kOpponentsAheadForLast = 4;
}  // namespace

bool& Checkpoint_Kadrel::crossed(std::size_t row) {
  bool* flags[] = {&Car1, &Car2, &Car3, &Car4, &Car5};
  return *flags[row];
}

void Checkpoint_Kadrel::onTriggerEnter(SceneObject& other) {
  auto row = racerRowOf(other.tag);
  if (!row || crossed(*row)) return;
  crossed(*row) = true;
  ++i;
  if (*row == 0) setLabelNumber(CarPosition, i);
  engine().prefs().setInt(kRacerRows[*row].placeKey, i);
  // Four opponents through ahead of the player: fifth is the best the player can still be.
  if (*row != 0 && i == kOpponentsAheadForLast && !Car1) setLabelNumber(CarPosition, 5);
}

}  // namespace dr

/*
 * Sums frame time in update() and, at a racer's first entry into the trigger, stores that sum with
 * the next place number.
 */
#include "opponents/finish_line_kadrel.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "state/racer_table.h"

namespace dr {

bool& FinishLine_Kadrel::crossed(std::size_t row) {
  bool* flags[] = {&Car1, &Car2, &Car3, &Car4, &Car5};
  return *flags[row];
}

void FinishLine_Kadrel::start() {
  // Clears times from an earlier race, so 0 marks a racer who has not finished.
  for (const auto& r : kRacerRows) engine().prefs().setFloat(r.timeKey, 0.0f);
}

void FinishLine_Kadrel::update() { totalTime += engine().deltaTime(); }

void FinishLine_Kadrel::onTriggerEnter(SceneObject& other) {
  auto row = racerRowOf(other.tag);
  if (!row || crossed(*row)) return;
  crossed(*row) = true;
  ++i;
  Prefs& prefs = engine().prefs();
  prefs.setInt(kRacerRows[*row].placeKey, i);
  prefs.setFloat(kRacerRows[*row].timeKey, totalTime);
}

}  // namespace dr

/*
 * Keeps the verdict as a one-way latch: nothing here returns decidedBy to Nobody, so a record
 * serves one race.
 */
#include "race/race_outcome.h"

#include "engine/scene.h"

namespace dr {

bool RaceOutcome::claim(DecidedBy who) {
  if (decided()) return false;
  decidedBy = who;
  return true;
}

RaceOutcome* RaceOutcome::of(Scene& scene) { return scene.findObjectOfType<RaceOutcome>(); }

bool RaceOutcome::claim(Scene& scene, DecidedBy who) {
  auto* r = of(scene);
  return !r || r->claim(who);
}

}  // namespace dr

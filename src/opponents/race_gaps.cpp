/*
 * Each frame lateUpdate() records when the player and the active opponents passed their newest
 * waypoints, then compares times at the last waypoint each pair shares. The smallest gap on either
 * side goes to the labels. Without a player tracker from start(), the labels are left alone.
 */
#include "opponents/race_gaps.h"

#include <algorithm>
#include <limits>

#include "engine/object.h"
#include "engine/label_text.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "opponents/kadrel_ai.h"
#include "race/driven_vehicle.h"
#include "race/race_clock.h"

namespace dr {
namespace {

// Larger than any real gap, so std::min replaces it with the first one found.
constexpr float kNone = std::numeric_limits<float>::infinity();

void showGap(TextLabel* label, char sign, float gapS) {
  if (!label) return;
  if (gapS == kNone) {
    label->text = "--:--";
    return;
  }
  const ClockReading c = readClock(gapS);
  setLabelClock(label, c.minutes, c.seconds, sign);
}

}  // namespace

void RaceGaps::start() {
  if (driven && driven->driven()) player_ = driven->driven()->get<Kadrel_AI>();
}

// Waypoints counted since the last call all get the same time. Slots are reused: count 257
// overwrites count 1.
void RaceGaps::note(Splits& s, const Kadrel_AI& tracker, float now) {
  while (s.counted < tracker.totalWaypointPassed) {
    ++s.counted;
    s.passedAt[static_cast<std::size_t>(s.counted % kKept)] = now;
  }
}

void RaceGaps::lateUpdate() {
  if (!player_) return;
  const float now = scene().time();
  Splits& mine = splits_[0];
  note(mine, *player_, now);
  float ahead = kNone, behind = kNone;
  for (std::size_t k = 0; k < cars.size(); ++k) {
    const Kadrel_AI* car = cars[k];
    if (!car || !car->object().activeInHierarchy()) continue;
    Splits& theirs = splits_[k + 1];
    note(theirs, *car, now);
    const int32_t common = std::min(mine.counted, theirs.counted);
    if (!mine.holds(common) || !theirs.holds(common)) continue;
    // Above 0: the opponent passed the common waypoint first.
    const float split = mine.at(common) - theirs.at(common);
    // Equal counts are settled by time: passed at 61 s by the player and 58 s by the opponent,
    // split is 3 and the opponent is ahead.
    const bool carAhead = theirs.counted > mine.counted || (theirs.counted == mine.counted && split > 0.0f);
    // One that has just overtaken has passed the common waypoint later: no lead yet.
    if (carAhead) ahead = std::min(ahead, std::max(split, 0.0f));
    else behind = std::min(behind, std::max(-split, 0.0f));
  }
  showGap(aheadGap, '+', ahead);
  showGap(behindGap, '-', behind);
}

}  // namespace dr

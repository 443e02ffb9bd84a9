/*
 * Scales each opponent's top speed, engine force and skill once, in awake(), by a pace taken from
 * the chosen level and varied by up to 2.5 percent.
 */
#include "opponents/opponent_pace.h"

#include <algorithm>
#include <random>

#include "engine/engine.h"
#include "state/keys.h"
#include "vehicle/ai_driver.h"
#include "vehicle/vehicle_controller.h"

namespace dr {

namespace {
constexpr float kFirstLevelPace = 0.84f;
constexpr float kLevel30Pace = 1.0f;
constexpr float kLastLevelPace = 1.3f;
constexpr float kVariation = 0.025f;
}  // namespace

float OpponentPace::paceFor(int level) {
  level = std::clamp(level, 1, 50);
  // Two straight lines meet at 1.0 on level 30: level 15 gives about 0.917, level 40 gives 1.15.
  if (level <= 30) return kFirstLevelPace + (kLevel30Pace - kFirstLevelPace) * static_cast<float>(level - 1) / 29.0f;
  return kLevel30Pace + (kLastLevelPace - kLevel30Pace) * static_cast<float>(level - 30) / 20.0f;
}

void OpponentPace::awake() {
  const float pace = paceFor(engine().prefs().getInt(keys::LevelNumber));
  std::uniform_real_distribution<float> vary(-kVariation, kVariation);
  for (std::size_t k = 0; k < opponents.size(); ++k) {
    const float f = pace * (1.0f + vary(engine().random()));
    if (VehicleController* v = opponents[k]) {
      v->tuning.maxSpeedKmh *= f;
      v->tuning.engineForceN *= f;
    }
    // Skill has narrower limits than speed: a factor of 1.3 raises it by only 1.1.
    if (AiDriver* d = drivers[k]) d->skill *= std::clamp(f, 0.8f, 1.1f);
  }
}

}  // namespace dr

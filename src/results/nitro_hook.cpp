/*
 * Turns each report of the nitro routine into a stored burst count and the flag that
 * NitroEffect::update() reads.
 */
#include "results/nitro_hook.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "race/nitro_effect.h"
#include "state/keys.h"

namespace dr {

void NitroHook::nitroRoutineRan(VehicleController& /*vehicle*/, bool nitroStep, bool burstStarted) {
  if (burstStarted) {
    ++i;
    engine().prefs().setInt(keys::nos, i);
  }
  if (auto* effect = object().get<NitroEffect>()) effect->EffectStart = nitroStep;
}

}  // namespace dr

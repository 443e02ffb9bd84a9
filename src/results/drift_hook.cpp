/*
 * Stores the running segment count on every call, counting from zero.
 */
#include "results/drift_hook.h"

#include "engine/engine.h"
#include "state/keys.h"

namespace dr {

void DriftHook::skidSegmentAdded(SkidmarkManager& /*manager*/) {
  ++i;
  engine().prefs().setInt(keys::skid, i);
}

}  // namespace dr

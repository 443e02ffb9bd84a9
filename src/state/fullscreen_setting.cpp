/*
 * Applies the start mode first and only then watches for changes, so a one-run full screen is not
 * saved.
 */
#include "state/fullscreen_setting.h"

#include "engine/engine.h"
#include "state/keys.h"

namespace dr {

void keepFullscreenSetting(Engine& engine, bool fullscreenThisRun) {
  engine.setFullscreen(fullscreenThisRun || engine.prefs().getInt(keys::Fullscreen) != 0);
  engine.watchFullscreen([&prefs = engine.prefs()](bool on) { prefs.setInt(keys::Fullscreen, on ? 1 : 0); });
}

}  // namespace dr

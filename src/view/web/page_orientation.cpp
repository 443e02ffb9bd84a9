/*
 * Keeps the latest orientation angles the browser sends and turns them into a tilt on request. The
 * browser's event callback fills one shared reading, and pageTilt combines it with the screen's
 * angle at the time of the call. Until watchPageOrientation has run, no reading can arrive.
 */
#include "view/web/page_orientation.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/log.h"
#include "view/device_mapping.h"

namespace dr {
namespace {

struct Reading {
  bool seen = false;
  float beta = 0.0f;
  float gamma = 0.0f;
};
Reading gReading;
bool gWatching = false;

EM_BOOL onOrientation(int, const EmscriptenDeviceOrientationEvent* e, void*) {
  // A desktop browser may send one event with no angles at all.
  if (e->beta == 0.0 && e->gamma == 0.0 && e->alpha == 0.0) return EM_FALSE;
  // Nothing sets seen back to false, so if events stop, the last angles go on being used.
  gReading = {true, static_cast<float>(e->beta), static_cast<float>(e->gamma)};
  return EM_FALSE;
}

// The permission prompt only opens from a user gesture, so it waits for the first touch or click.
EM_JS(void, askForOrientationOnFirstTap, (), {
  if (typeof DeviceOrientationEvent === 'undefined' ||
      typeof DeviceOrientationEvent.requestPermission !== 'function') return;
  const ask = () => {
    document.removeEventListener('touchend', ask, true);
    document.removeEventListener('click', ask, true);
    DeviceOrientationEvent.requestPermission().then(
        (state) => { if (state !== 'granted') console.warn('tilt: orientation permission ' + state); },
        (err) => console.warn('tilt: orientation permission failed: ' + err));
  };
  document.addEventListener('touchend', ask, true);
  document.addEventListener('click', ask, true);
});

// The fallback can be negative, such as -90, where screen.orientation.angle runs from 0 to 270.
EM_JS(int, screenAngle, (), {
  if (screen.orientation && typeof screen.orientation.angle === 'number') return screen.orientation.angle;
  return typeof window.orientation === 'number' ? window.orientation : 0;
});

}  // namespace

void watchPageOrientation() {
  if (gWatching) return;
  // Set before the outcome is known: a refused registration is logged once and not tried again,
  // and the tap listeners are added only once.
  gWatching = true;
  askForOrientationOnFirstTap();
  const EMSCRIPTEN_RESULT r = emscripten_set_deviceorientation_callback(nullptr, true, onOrientation);
  if (r != EMSCRIPTEN_RESULT_SUCCESS) Log::info("tilt: no device orientation in this browser ({})", r);
}

std::optional<float> pageTilt() {
  if (!gReading.seen) return std::nullopt;
  return tiltFromOrientation(gReading.beta, gReading.gamma, screenAngle());
}

}  // namespace dr

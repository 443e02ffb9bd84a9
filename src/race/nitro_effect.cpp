/*
 * Eases the camera's field of view and switches the flame object, both from the one flag
 * EffectStart.
 */
#include "race/nitro_effect.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/render.h"

namespace dr {

namespace {
constexpr float kBurstFieldOfView = 150.0f;
constexpr float kWideningRate = 10.0f;
}  // namespace

void NitroEffect::update() {
  if (EffectStart) {
    if (cC_Camera) {
      // A 0.016 s frame closes 16% of the gap, 60 to 74.4; the cap prevents overshoot on frames
      // over 0.1 s.
      const float t = std::min(engine().deltaTime() * kWideningRate, 1.0f);
      const float f = cC_Camera->fieldOfView;
      cC_Camera->fieldOfView = f + (kBurstFieldOfView - f) * t;
    }
    if (NitroEff) NitroEff->setActive(true);
  } else if (NitroEff) {
    NitroEff->setActive(false);
  }
}

}  // namespace dr

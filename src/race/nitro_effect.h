#pragma once
// On each player vehicle: while the nitro routine reports a burst, the camera's field of view
// opens toward 150 degrees and the flame object shows. The chase camera brings the view back.
#include "engine/component.h"
#include "vehicle/nitro_effect_flag.h"

namespace dr {

class Camera;
class SceneObject;

class NitroEffect : public NitroEffectFlag {
public:
  Camera* cC_Camera = nullptr;
  SceneObject* NitroEff = nullptr;

  void update() override;
};

}  // namespace dr

#pragma once
// On each player vehicle: while the nitro hook reports a burst, the camera's field of view
// opens toward 150 degrees and the flame object shows. The chase camera brings the view back.
#include "engine/component.h"

namespace dr {

class Camera;
class SceneObject;

class NitroEffect : public Component {
public:
  bool EffectStart = false;  // written by the nitro hook on every step of the nitro routine
  Camera* cC_Camera = nullptr;
  SceneObject* NitroEff = nullptr;

  void update() override;
};

}  // namespace dr

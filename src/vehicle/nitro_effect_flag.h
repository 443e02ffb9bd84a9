#pragma once
// The flag through which a vehicle's nitro routine tells the race's nitro effect (NitroEffect,
// which derives from this) that the vehicle is burning nitro on this step.
#include "engine/component.h"

namespace dr {

class NitroEffectFlag : public Component {
public:
  bool EffectStart = false;
};

}  // namespace dr

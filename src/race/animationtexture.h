#pragma once
// Scrolls the main texture of the renderer on its object (mud, water, the finish banner). The
// offset keeps growing while the renderer is off, so the pattern never jumps when it returns.
#include <glm/glm.hpp>

#include "engine/component.h"

namespace dr {

class Animationtexture : public Component {
public:
  glm::vec2 Animationspeed{-0.5f, 0.0f};  // texture units per second
  glm::vec2 uvOffset{0.0f};

  void lateUpdate() override;
};

}  // namespace dr

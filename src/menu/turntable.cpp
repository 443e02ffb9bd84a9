/*
 * Adds a yaw scaled by frame time on each update, renormalizing so rounding errors do not build
 * up.
 */
#include "menu/turntable.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/engine.h"
#include "engine/object.h"

namespace dr {

void Turntable::update() {
  const float angle = glm::radians(degreesPerSecond * engine().deltaTime());
  SceneObject& o = object();
  o.localRotation = glm::normalize(glm::angleAxis(angle, glm::vec3(0, 1, 0)) * o.localRotation);
}

}  // namespace dr

#include "vehicle/chase_camera.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/render.h"

namespace dr {

namespace {

constexpr float kPi = 3.14159265f;

float wrapAngle(float a) {
  while (a > kPi) a -= 2.0f * kPi;
  while (a < -kPi) a += 2.0f * kPi;
  return a;
}

// Our objects look along +Z with +Y up and +X to the right.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& upHint) {
  glm::vec3 f = glm::normalize(forward);
  glm::vec3 r = glm::cross(upHint, f);
  if (glm::dot(r, r) < 1e-8f) r = glm::vec3(1.0f, 0.0f, 0.0f);
  r = glm::normalize(r);
  glm::vec3 u = glm::cross(f, r);
  return glm::quat_cast(glm::mat3(r, u, f));
}

}  // namespace

void ChaseCamera::lateUpdate() {
  const float dt = engine().deltaTime();
  if (auto* cam = object().get<Camera>())
    cam->fieldOfView += (fieldOfViewTarget - cam->fieldOfView) * (1.0f - std::exp(-fieldOfViewDamping * dt));
  if (!target) return;

  // The orientation wanted behind the vehicle: its heading, level.
  const glm::vec3 targetFwd = target->forward();
  glm::quat wanted = glm::angleAxis(std::atan2(targetFwd.x, targetFwd.z), glm::vec3(0.0f, 1.0f, 0.0f));
  if (engine().input().isHeld(Key::B) || bpress) wanted = wanted * glm::angleAxis(kPi, glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::vec3 wantedFwd = wanted * glm::vec3(0.0f, 0.0f, 1.0f);
  const float wantedYaw = std::atan2(wantedFwd.x, wantedFwd.z);

  const glm::vec3 targetPos = target->position();
  const glm::vec3 camPos = object().position();
  glm::vec3 fromTarget = camPos - targetPos;
  fromTarget.y = 0.0f;
  // The camera's present yaw as seen from the vehicle (it sits behind, looking along that yaw).
  float currentYaw = glm::dot(fromTarget, fromTarget) > 1e-6f ? std::atan2(-fromTarget.x, -fromTarget.z) : wantedYaw;
  currentYaw += wrapAngle(wantedYaw - currentYaw) * (1.0f - std::exp(-rotationDamping * dt));

  // The camera orbits at its distance (a swing never cuts close past the vehicle); its height
  // follows with its own damping, and a first frame jumps into place.
  const glm::vec3 behind(-std::sin(currentYaw), 0.0f, -std::cos(currentYaw));
  const bool first = glm::dot(fromTarget, fromTarget) < 1e-6f;
  const float wantedY = targetPos.y + heightM;
  const float y = first ? wantedY : camPos.y + (wantedY - camPos.y) * (1.0f - std::exp(-positionDamping * dt));
  glm::vec3 newPos = targetPos + behind * distanceM;
  newPos.y = y;
  object().setPosition(newPos);
  object().setRotation(lookRotation(targetPos + glm::vec3(0.0f, 1.0f, 0.0f) - newPos, glm::vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace dr

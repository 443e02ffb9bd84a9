/*
 * Culls by testing bounding spheres against planes whose normals point inwards.
 */
#include "view/render/frustum.h"

#include <algorithm>

namespace dr {

Frustum Frustum::fromViewProj(const glm::mat4& vp) {
  Frustum f;
  glm::mat4 t = glm::transpose(vp);
  // Transposing makes the rows reachable as t[i]; the pairs are left and right, bottom and top,
  // near and far.
  f.planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  // Unit normals make the plane test a true distance, comparable with a radius.
  for (auto& p : f.planes) p /= glm::length(glm::vec3(p));
  return f;
}

bool Frustum::sphereVisible(const glm::vec3& c, float r) const {
  for (auto& p : planes)
    if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
  return true;
}

void worldSphere(const glm::mat4& m, const glm::vec3& bmin, const glm::vec3& bmax, glm::vec3& c, float& r) {
  c = glm::vec3(m * glm::vec4((bmin + bmax) * 0.5f, 1.0f));
  // The largest axis scale keeps the sphere around a stretched box.
  float s = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
  r = glm::length(bmax - bmin) * 0.5f * s;
}

}  // namespace dr

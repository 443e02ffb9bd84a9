#pragma once
// Culling geometry: the six planes of a view-projection, and bounding spheres.
#include <glm/glm.hpp>

#include <array>

namespace dr {

struct Frustum {
  std::array<glm::vec4, 6> planes;
  static Frustum fromViewProj(const glm::mat4& vp);
  bool sphereVisible(const glm::vec3& c, float r) const;
};

// Bounding sphere of a local box under a model matrix.
void worldSphere(const glm::mat4& m, const glm::vec3& bmin, const glm::vec3& bmax, glm::vec3& c, float& r);

}  // namespace dr

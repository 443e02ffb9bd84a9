#pragma once
// A closed road loop as a polyline of evenly spaced samples along its Catmull-Rom curve
// (centripetal, so uneven control points neither loop nor cusp). Distances `s` run in the
// loop's own direction and wrap at its length.
#include <glm/glm.hpp>

#include <vector>

namespace dr {

struct LoopPath {
  std::vector<glm::vec2> xz;     // sample k at s = k * stepM
  std::vector<float> heightsM;   // control-point heights carried along; empty when none given
  float lengthM = 0.0f;
  float stepM = 0.0f;

  static LoopPath sample(const std::vector<glm::vec2>& controlPoints, const std::vector<float>& controlHeightsM,
                         float approxStepM);

  float wrap(float s) const;
  glm::vec2 pointAt(float s) const;
  glm::vec2 tangentAt(float s) const;  // unit
  size_t size() const { return xz.size(); }
};

// Right of a direction of travel on the ground (x, z), Y up: forward +z has right +x.
inline glm::vec2 rightOf(glm::vec2 dir) { return {dir.y, -dir.x}; }

// Circular box smoothing of a closed profile over a window of samples.
std::vector<float> smoothClosed(const std::vector<float>& values, int halfWindow, int passes);

}  // namespace dr

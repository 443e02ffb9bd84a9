#pragma once
// The street lights of a frame: the nearest that can reach what is in view, and for each draw
// the few whose reach touches it, set on the program only when the pick changes.
#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "view/render/gl_dialect.h"

namespace dr {

struct Frustum;
struct PointLightSource;

// The street lights one draw is lit by: those whose reach touches its bounding sphere, at most
// `most` (up to kLightsPerDraw), the farthest dropped first. Indices into the frame's light list,
// ascending, so equal picks compare equal and neighbouring tiles with the same lights share a draw.
inline constexpr int kLightsPerDraw = 4;
struct LightPick {
  int count = 0;
  std::array<uint8_t, kLightsPerDraw> index{};
  bool operator==(const LightPick& o) const {
    return count == o.count && std::equal(index.begin(), index.begin() + count, o.index.begin());
  }
};
// `posRange`: xyz the light's position, w its range.
LightPick pickLights(const glm::vec4* posRange, int lightCount, const glm::vec3& centre, float radius,
                     int most = kLightsPerDraw);

class FrameLights {
public:
  struct Uniforms {
    GLint count, posRange, color;
  };

  // Keeps the nearest `most` of `candidates` within reach of the view and in it (reordering
  // and trimming `candidates`); each draw gets at most `perDraw` of them.
  void choose(std::vector<PointLightSource>& candidates, const glm::vec3& camPos, const Frustum& frustum,
              float drawDistanceM, int most, int perDraw);
  int count() const { return count_; }

  // The program now in use: its uniforms when it shades light pools, nullptr when it does not.
  void useProgram(const Uniforms* u) {
    u_ = u;
    bound_ = LightPick{};
  }
  bool active() const { return u_ != nullptr; }
  LightPick pick(const glm::vec3& centre, float radius) const {
    return pickLights(posRange_.data(), count_, centre, radius, perDraw_);
  }
  // Sets the program's lights for the next draws (a no-op while unchanged or inactive).
  void apply(const LightPick& pick);

private:
  static constexpr int kMost = 16;
  std::array<glm::vec4, kMost> posRange_{};
  std::array<glm::vec3, kMost> color_{};
  int count_ = 0;
  int perDraw_ = kLightsPerDraw;
  const Uniforms* u_ = nullptr;
  LightPick bound_{};
};

}  // namespace dr

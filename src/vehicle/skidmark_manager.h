#pragma once
// One per race scene, shared by every wheel of every vehicle: it keeps the skid-mark segments
// for drawing in a bounded ring and tells the SkidSegmentListener on its object of each segment
// added (the game counts them).
#include <glm/glm.hpp>

#include <array>
#include <cstddef>

#include "engine/component.h"

namespace dr {

class Scene;

struct SkidSegment {
  glm::vec3 from, to;
  glm::vec3 normal;
  float intensity;
};

class SkidmarkManager : public Component {
public:
  static constexpr std::size_t kMaxSegments = 2048;
  static constexpr float kMinDistanceM = 0.75f;  // a mark every step or two of a sliding wheel at race speed
  static constexpr float kWidthM = 0.28f;

  // The scene's manager, created on first use.
  static SkidmarkManager& of(Scene& scene);

  // A wheel asks for a mark point; `lastIndex` is that wheel's previous mark (-1 for none).
  // Returns the index to pass next time; a rejected point returns lastIndex unchanged.
  int addSkidMark(const glm::vec3& pointWS, const glm::vec3& normalWS, float intensity, int lastIndex);

  std::size_t segmentCount() const;
  const SkidSegment& segment(std::size_t k) const;  // oldest first

  // Segments ever written; the n-th written sits in ring slot n % kMaxSegments, so a drawer can
  // copy just the new ones.
  std::size_t written() const { return written_; }
  const SkidSegment& slot(std::size_t s) const { return ring_[s % kMaxSegments]; }

private:
  struct Mark {
    glm::vec3 point;
  };
  std::array<SkidSegment, kMaxSegments> ring_{};
  std::array<Mark, kMaxSegments> marks_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  std::size_t written_ = 0;
  int nextMark_ = 0;
};

}  // namespace dr

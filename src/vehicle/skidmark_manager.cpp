/*
 * Joins a wheel's successive mark points into segments, held in a ring that overwrites its oldest
 * entry when full. The id handed back for each point links the wheel's next one to it, so wheels
 * sharing the manager keep separate trails. A trail's first point stores a mark but no segment.
 */
#include "vehicle/skidmark_manager.h"

#include <glm/geometric.hpp>

#include "engine/object.h"
#include "engine/scene.h"
#include "vehicle/vehicle_events.h"

namespace dr {

SkidmarkManager& SkidmarkManager::of(Scene& scene) {
  if (auto* m = scene.findObjectOfType<SkidmarkManager>()) return *m;
  return scene.create("SkidmarkManager").add<SkidmarkManager>();
}

int SkidmarkManager::addSkidMark(const glm::vec3& pointWS, const glm::vec3& normalWS, float intensity, int lastIndex) {
  if (intensity < 0.0f) return lastIndex;
  // A mark id stays valid while its slot has not been reused by a newer mark.
  const bool hasPrevious = lastIndex >= 0 && lastIndex < nextMark_ &&
                           nextMark_ - lastIndex <= static_cast<int>(kMaxSegments);
  // With nextMark_ at 3000, id 952 still owns its slot, but 951 lost its own to mark 2999 and
  // would start a new trail.
  const glm::vec3 prev = hasPrevious ? marks_[static_cast<std::size_t>(lastIndex) % kMaxSegments].point : pointWS;
  if (hasPrevious && glm::distance(prev, pointWS) < kMinDistanceM) return lastIndex;

  const int id = nextMark_++;
  marks_[static_cast<std::size_t>(id) % kMaxSegments].point = pointWS;
  if (hasPrevious) {
    ring_[head_] = SkidSegment{prev, pointWS, normalWS, intensity};
    head_ = (head_ + 1) % kMaxSegments;
    if (count_ < kMaxSegments) ++count_;
    ++written_;
    if (auto* listener = object().get<SkidSegmentListener>()) listener->skidSegmentAdded(*this);
  }
  return id;
}

std::size_t SkidmarkManager::segmentCount() const { return count_; }

const SkidSegment& SkidmarkManager::segment(std::size_t k) const {
  // Adding kMaxSegments first keeps the unsigned subtraction from wrapping: head 3 with a full
  // ring gives slot 3.
  const std::size_t oldest = (head_ + kMaxSegments - count_) % kMaxSegments;
  return ring_[(oldest + k) % kMaxSegments];
}

}  // namespace dr

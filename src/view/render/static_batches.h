#pragma once
// Static props (trees, rocks, fences, buildings, street lights) baked into world space once per
// scene, one tiled mesh per texture and colour: a few multi-draws instead of a draw each. A
// frame draws the props one by one and hands them over; from the next frame the batches stand
// in for them for as long as the same props are met.
#include <cstdint>
#include <string_view>
#include <vector>

#include "view/render/gpu_mesh.h"

namespace dr {

class Scene;

class StaticBatches {
public:
  struct Prop {
    const Renderer* renderer;
    uint32_t buildingKey;
    glm::mat4 model;
    glm::vec4 tint;
    glm::vec2 texOffset;
    GLuint texture;
    bool castShadows;
  };
  struct Batch {
    GpuMesh mesh;
    glm::vec4 tint;
    GLuint texture;
    bool castShadows;
  };

  // Props that never move or change once a course is built.
  static bool batchable(std::string_view mesh);

  // Starts a frame of `scene`: true when its static props come from the batches this frame.
  bool beginFrame(const Scene& scene);
  // A prop the batches stand in for, met again.
  void met(const Renderer& r);
  // Whether the props met this frame are the ones baked (none switched off, no course rebuilt
  // in place); if not, the batches are let go and the frame draws the props itself.
  bool stillValid();
  // A prop drawn on its own this frame, to be baked.
  void add(const Prop& p) { pending_.push_back(p); }
  // Bakes the props handed over this frame (when the batches are not ready).
  void build();
  bool ready() const { return ready_; }
  const std::vector<Batch>& batches() const { return batches_; }
  void release();

private:
  std::vector<Batch> batches_;
  std::vector<Prop> pending_;
  const Scene* scene_ = nullptr;
  bool ready_ = false;
  std::size_t bakedCount_ = 0, metCount_ = 0;
  uint64_t bakedSignature_ = 0, metSignature_ = 0;
};

}  // namespace dr

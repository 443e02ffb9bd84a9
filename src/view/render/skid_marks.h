#pragma once
// The skid marks on the GPU: one buffer mirroring the manager's ring slot for slot, four
// vertices a segment, topped up each frame with only the segments added since the last.
#include <cstddef>
#include <vector>

#include "view/render/gpu_mesh.h"

namespace dr {

class SkidmarkManager;

class SkidMarks {
public:
  void init();
  void shutdown();

  // Copies what `skids` (nullptr: none this frame) added since the last frame.
  void update(const SkidmarkManager* skids);
  // A new scene: the next update copies everything again.
  void forget() { source_ = nullptr; }

  GLuint vao() const { return vao_; }
  GLsizei indexCount() const { return indexCount_; }

private:
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  std::vector<GpuVertex> vertices_;
  GLsizei indexCount_ = 0;
  const SkidmarkManager* source_ = nullptr;  // what the buffer holds
  std::size_t written_ = 0;
};

}  // namespace dr

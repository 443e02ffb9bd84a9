#include "view/render/skid_marks.h"

#include <algorithm>

#include "vehicle/skidmark_manager.h"
#include "view/render/gpu_mesh.h"

namespace dr {

void SkidMarks::init() {
  // Indices fixed once: two triangles a segment.
  vertices_.resize(SkidmarkManager::kMaxSegments * 4);
  std::vector<uint32_t> idx;
  idx.reserve(SkidmarkManager::kMaxSegments * 6);
  for (uint32_t s = 0; s < SkidmarkManager::kMaxSegments; ++s) {
    uint32_t b = s * 4;
    idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(GpuVertex)), nullptr,
               GL_DYNAMIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  gpuVertexLayout();
  glBindVertexArray(0);
}

void SkidMarks::shutdown() {
  GLuint bufs[] = {vbo_, ibo_};
  glDeleteBuffers(2, bufs);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  vao_ = vbo_ = ibo_ = 0;
  source_ = nullptr;
  written_ = 0;
  indexCount_ = 0;
}

void SkidMarks::update(const SkidmarkManager* skids) {
  if (!skids) {
    indexCount_ = 0;
    return;
  }
  // Segments never change once written: only the ones added since the last frame are copied,
  // into the slots the manager's ring put them in. A new manager or a restart copies all again.
  constexpr std::size_t kSlots = SkidmarkManager::kMaxSegments;
  std::size_t written = skids->written();
  if (skids != source_ || written < written_) {
    source_ = skids;
    written_ = 0;
  }
  std::size_t from = std::max(written_, written > kSlots ? written - kSlots : 0);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  for (std::size_t w = from; w < written;) {
    // One copy per contiguous run of slots: at most two when the ring wraps.
    std::size_t first = w % kSlots, run = std::min(written - w, kSlots - first);
    for (std::size_t k = first; k < first + run; ++k) {
      const SkidSegment& s = skids->slot(k);
      glm::vec3 along = s.to - s.from;
      glm::vec3 across = glm::cross(s.normal, along);
      float len = glm::length(across);
      if (len < 1e-6f) across = glm::vec3(SkidmarkManager::kWidthM * 0.5f, 0, 0);
      else across *= SkidmarkManager::kWidthM * 0.5f / len;
      glm::vec3 lift = s.normal * 0.03f;
      glm::vec4 col{0.06f, 0.05f, 0.04f, 0.65f * std::clamp(s.intensity, 0.0f, 1.0f)};
      GpuVertex* v = &vertices_[k * 4];
      v[0] = pack({s.from - across + lift, s.normal, {0, 0}, col, 0.0f});
      v[1] = pack({s.from + across + lift, s.normal, {1, 0}, col, 0.0f});
      v[2] = pack({s.to + across + lift, s.normal, {1, 1}, col, 0.0f});
      v[3] = pack({s.to - across + lift, s.normal, {0, 1}, col, 0.0f});
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * 4 * sizeof(GpuVertex)),
                    static_cast<GLsizeiptr>(run * 4 * sizeof(GpuVertex)), &vertices_[first * 4]);
    w += run;
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  written_ = written;
  // Slots fill from the first, so the ones in use are always a prefix.
  indexCount_ = static_cast<GLsizei>(std::min(written, kSlots) * 6);
}

}  // namespace dr

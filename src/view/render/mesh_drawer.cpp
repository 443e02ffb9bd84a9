#include "view/render/mesh_drawer.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace dr {

void MeshDrawer::drawIndexed(GLuint vao, GLsizei count) {
  glBindVertexArray(vao);
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
  stats_.triangles += count / 3;
  handOver();
}

void MeshDrawer::handOver() {
  // A software rasteriser starts on the draws only when they are flushed, by a change of target
  // or the swap; until then its threads idle while this one sets the frame up, and then this one
  // waits for them. Handed over in parts, the two overlap.
  if (!handOverTriangles_ || stats_.triangles - handedOver_ < handOverTriangles_) return;
  glFlush();
  handedOver_ = stats_.triangles;
}

void MeshDrawer::drawMesh(const GpuMesh& m, const glm::mat4& model, const CullView& view, FrameLights* lights) {
  if (m.chunks.empty()) {
    drawIndexed(m.vao, m.indexCount);
    return;
  }
  glBindVertexArray(m.vao);
  // Visible tiles nearest first, so the rasteriser's early depth test rejects what near buildings
  // and hills hide; a stretch of tiles lit by the same street lights goes out as one multi-draw.
  const bool lit = lights && lights->active();
  tileRuns_.clear();
  // Tiles that share an edge have bounding spheres that meet: a tile nearer than this one by at
  // most twice the largest radius. Beyond that margin past the quarter form's distance, every
  // neighbour is drawn as coarse and the edges need no closing.
  const bool coarse = !m.coarse.empty() && view.groundDetailM > 0.0f;
  float bareFromM = 0.0f;
  if (coarse) {
    glm::vec3 c;
    float r;
    worldSphere(model, glm::vec3(0.0f), glm::vec3(m.largestChunkM, 0.0f, 0.0f), c, r);
    bareFromM = 2.0f * view.groundDetailM + 2.0f * r;
  }
  for (std::size_t k = 0; k < m.chunks.size(); ++k) {
    const MeshData::Chunk& ch = m.chunks[k];
    glm::vec3 c;
    float r;
    worldSphere(model, ch.boundsMin, ch.boundsMax, c, r);
    // Each tile is counted once over the halves of a split pass: in the half it belongs to.
    if (!view.keeps(c, r)) continue;
    float dist = glm::length(c - view.camPos);
    bool visible = (!view.frustum || view.frustum->sphereVisible(c, r)) && dist - r < view.drawDistanceM;
    if (!visible) {
      ++stats_.chunksCulled;
      continue;
    }
    IndexRange range{ch.firstIndex, ch.indexCount};
    const float gap = dist - r;
    if (coarse && gap > view.groundDetailM)
      range = m.coarse[k][gap > bareFromM ? 2 : gap > 2.0f * view.groundDetailM ? 1 : 0];
    tileRuns_.push_back({range.first, range.count, lit ? lights->pick(c, r) : LightPick{}, dist});
  }
  std::sort(tileRuns_.begin(), tileRuns_.end(), [](const TileRun& a, const TileRun& b) { return a.distance < b.distance; });
  for (std::size_t i = 0; i < tileRuns_.size();) {
    multiCounts_.clear();
    multiFirsts_.clear();
    std::size_t j = i;
    for (; j < tileRuns_.size() && tileRuns_[j].pick == tileRuns_[i].pick; ++j) {
      multiCounts_.push_back(static_cast<GLsizei>(tileRuns_[j].count));
      multiFirsts_.push_back(reinterpret_cast<const void*>(static_cast<std::size_t>(tileRuns_[j].first) * sizeof(uint32_t)));
      stats_.triangles += tileRuns_[j].count / 3;
    }
    if (lit) lights->apply(tileRuns_[i].pick);
    multiDrawTriangles(dialect_, multiCounts_.data(), multiFirsts_.data(), static_cast<GLsizei>(multiCounts_.size()));
    ++stats_.drawCalls;
    handOver();
    i = j;
  }
}

void MeshDrawer::drawItems(const std::vector<DrawItem>& items, const ItemUniforms& u, const CullView& view,
                           FrameLights& lights) {
  GLuint boundTex = 0;
  bool culling = false;
  for (const DrawItem& it : items) {
    const GpuMesh* mesh = it.mesh;
    if (!it.chunked) {
      glm::vec3 c;
      float r;
      worldSphere(it.model, it.mesh->boundsMin, it.mesh->boundsMax, c, r);
      if (!view.keeps(c, r)) continue;
      const float dist = glm::length(c - view.camPos);
      if (!view.frustum->sphereVisible(c, r) || dist - r > view.drawDistanceM) {
        ++stats_.objectsCulled;
        continue;
      }
      if (it.far && view.farFormsM > 0.0f && dist > view.farFormsM) mesh = it.far;
      if (lights.active()) lights.apply(lights.pick(c, r));
    }
    // A closed shell's far side and the ground's slopes turned away are hidden anyway, but the
    // software rasteriser would still cover and depth-test every pixel of them: about as many as
    // the scene has in view.
    if (it.oneSided != culling) {
      culling = it.oneSided;
      culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    }
    if (it.texture != boundTex) {
      glBindTexture(GL_TEXTURE_2D, it.texture);
      boundTex = it.texture;
    }
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(it.model));
    glUniform4fv(u.tint, 1, glm::value_ptr(it.tint));
    glUniform2fv(u.texOffset, 1, glm::value_ptr(it.texOffset));
    drawMesh(*mesh, it.model, view, &lights);
  }
  if (culling) glDisable(GL_CULL_FACE);
}

}  // namespace dr

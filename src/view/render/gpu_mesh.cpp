/*
 * Copies a mesh's vertices and indices into a vertex array with two buffers, for the view's own
 * meshes and for shared scene data alike. Both upload paths fill the buffers first and describe
 * the vertex layout while they are still bound, since an attribute pointer refers to the buffer
 * bound at that moment. Release is explicit: a GpuMesh is a plain struct whose copies share the
 * same GL names, so only one copy may be released.
 */
#include "view/render/gpu_mesh.h"

#include <cstddef>

namespace dr {
namespace {

// Offsets are bytes into one interleaved vertex; a negative `emissive` says the vertex type has no
// such field.
void vertexLayout(GLsizei stride, std::size_t pos, std::size_t normal, std::size_t uv, std::size_t color,
                  std::ptrdiff_t emissive) {
  auto off = [](std::size_t o) { return reinterpret_cast<const void*>(o); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, off(pos));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, off(normal));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, off(uv));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, off(color));
  if (emissive >= 0) {
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, off(static_cast<std::size_t>(emissive)));
  } else {
    // MeshData has no emissive attribute: it reads the constant the renderer sets at start.
    glDisableVertexAttribArray(4);
  }
}

template <class Vertex>
void fillBuffers(GpuMesh& g, const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices) {
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  g.indexCount = static_cast<GLsizei>(indices.size());
}

}  // namespace

void viewVertexLayout() {
  vertexLayout(sizeof(ViewVertex), offsetof(ViewVertex, position), offsetof(ViewVertex, normal),
               offsetof(ViewVertex, uv), offsetof(ViewVertex, color), offsetof(ViewVertex, emissive));
}

GpuMesh uploadMesh(const ViewMesh& m) {
  GpuMesh g;
  fillBuffers(g, m.vertices, m.indices);
  viewVertexLayout();
  glBindVertexArray(0);
  g.boundsMin = m.boundsMin;
  g.boundsMax = m.boundsMax;
  g.glow = m.glow;
  return g;
}

GpuMesh uploadMesh(const std::shared_ptr<const MeshData>& source) {
  const MeshData& d = *source;
  GpuMesh g;
  std::vector<uint32_t> tiled;
  // The ranges in g.chunks count into the reordered `tiled` list, not into d.indices, so the two
  // must go up together.
  if (!d.chunks.empty()) g.chunks = tileTriangles(d.vertices, d.indices, kGroundTileM, tiled);
  fillBuffers(g, d.vertices, d.chunks.empty() ? d.indices : tiled);
  vertexLayout(sizeof(MeshData::Vertex), offsetof(MeshData::Vertex, position), offsetof(MeshData::Vertex, normal),
               offsetof(MeshData::Vertex, uv), offsetof(MeshData::Vertex, color), -1);
  glBindVertexArray(0);
  g.boundsMin = d.boundsMin;
  g.boundsMax = d.boundsMax;
  // Equal corners mean bounds that were never filled in, or a single point. They are measured from
  // the vertices, or culling would take the whole mesh for a dot.
  if (g.boundsMin == g.boundsMax && !d.vertices.empty()) {
    g.boundsMin = g.boundsMax = d.vertices.front().position;
    for (auto& v : d.vertices) {
      g.boundsMin = glm::min(g.boundsMin, v.position);
      g.boundsMax = glm::max(g.boundsMax, v.position);
    }
  }
  // Held weakly: the upload does not keep the data alive, yet can tell when it is gone.
  g.source = source;
  return g;
}

void releaseMesh(GpuMesh& m) {
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.ibo) glDeleteBuffers(1, &m.ibo);
  // Zeroed names make a second release do nothing.
  m = GpuMesh{};
}

}  // namespace dr

/*
 * Packs meshes into compact vertices and uploads them as a vertex array with its vertex and index
 * buffers. Both kinds of mesh share one fill routine, which also records the attribute layout;
 * meshes made from a source with chunks first have their triangles regrouped into ground tiles. A
 * GL context must be current throughout, and the GL objects live until releaseMesh deletes them.
 */
#include "view/render/gpu_mesh.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace dr {
namespace {

// Rounded to the nearest step; no library call, so that a course's vertices pack in a blink.
int8_t snorm8(float v) {
  // The cast cuts towards zero, so half a step is added away from zero first: 0.5 gives 63.5, then
  // 64, and -0.5 gives -64. Clamping keeps the result within -127 and 127.
  const float s = std::clamp(v, -1.0f, 1.0f) * 127.0f;
  return static_cast<int8_t>(s + (s < 0.0f ? -0.5f : 0.5f));
}
// 0.5 becomes 127.5, then 128; 1 becomes 255.5 and is cut to 255, so it cannot overflow.
uint8_t unorm8(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

GpuVertex packed(glm::vec3 position, glm::vec3 normal, glm::vec2 uv, glm::vec4 color, float emissive) {
  return {position,
          {snorm8(normal.x), snorm8(normal.y), snorm8(normal.z)},
          unorm8(emissive),
          uv,
          {unorm8(color.r), unorm8(color.g), unorm8(color.b), unorm8(color.a)}};
}

}  // namespace

GpuVertex pack(const ViewVertex& v) { return packed(v.position, v.normal, v.uv, v.color, v.emissive); }
// This kind of vertex carries no emissive value, so it packs as 0.
GpuVertex pack(const MeshData::Vertex& v) { return packed(v.position, v.normal, v.uv, v.color, 0.0f); }

namespace {

template <class Vertex>
void fillBuffers(GpuMesh& g, const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices) {
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  // Reserves the whole buffer without data, for the slices below to fill in place.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)), nullptr, GL_STATIC_DRAW);
  // Packed a slice at a time: a course's ground and prop batches run to a hundred thousand
  // vertices and more, and a packed copy of them all would only be thrown away.
  constexpr std::size_t kSlice = 4096;
  // 10,000 vertices go up as 4096, 4096 and 1808; an empty mesh skips the loop.
  std::vector<GpuVertex> slice(std::min(vertices.size(), kSlice));
  for (std::size_t first = 0; first < vertices.size(); first += kSlice) {
    const std::size_t n = std::min(kSlice, vertices.size() - first);
    std::transform(vertices.begin() + static_cast<std::ptrdiff_t>(first),
                   vertices.begin() + static_cast<std::ptrdiff_t>(first + n), slice.begin(),
                   [](const Vertex& v) { return pack(v); });
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(GpuVertex)),
                    static_cast<GLsizeiptr>(n * sizeof(GpuVertex)), slice.data());
  }
  // The vertex array remembers this binding, so it must be bound while the array still is.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  g.indexCount = static_cast<GLsizei>(indices.size());

  // Each attribute pointer captures the buffer now bound to GL_ARRAY_BUFFER, so the vertex buffer
  // must still be bound here.
  gpuVertexLayout();
  glBindVertexArray(0);
}

}  // namespace

// Writes into the bound vertex array and reads from the bound array buffer, so both must be set by
// the caller. The locations 0 to 4 have to match the shaders' inputs.
void gpuVertexLayout() {
  auto offset = [](std::size_t o) { return reinterpret_cast<const void*>(o); };
  constexpr auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(GpuVertex, position)));
  glEnableVertexAttribArray(1);
  // GL_TRUE scales the packed bytes back on reading: 127 arrives as 1.0 here, as 255 does for
  // colour and emissive.
  glVertexAttribPointer(1, 3, GL_BYTE, GL_TRUE, stride, offset(offsetof(GpuVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(GpuVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(offsetof(GpuVertex, color)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(offsetof(GpuVertex, emissive)));
}

// The bounds are copied as they stand, so the caller must have computed them.
GpuMesh uploadMesh(const ViewMesh& m) {
  GpuMesh g;
  fillBuffers(g, m.vertices, m.indices);
  g.boundsMin = m.boundsMin;
  g.boundsMax = m.boundsMax;
  g.glow = m.glow;
  return g;
}

GpuMesh uploadMesh(const std::shared_ptr<const MeshSource>& source) {
  GpuMesh g;
  g.source = source;
  const std::shared_ptr<const MeshData> made = source->make();
  // A source that yields nothing still leaves a mesh that knows its source, but no GL objects are
  // made for it.
  if (!made || made->indices.empty()) return g;
  const MeshData& d = *made;
  std::vector<uint32_t> tiled;
  // The source's chunks serve only as a sign that this is ground; the chunks kept come from the
  // tiling. The coarse tiles are built from those chunks and the regrouped indices, so they must
  // come second.
  if (!d.chunks.empty()) {
    g.chunks = tileTriangles(d.vertices, d.indices, kGroundTileM, tiled);
    g.coarse = coarseGroundTiles(d.vertices, g.chunks, kGroundTileM, tiled);
    // The longest box diagonal of all tiles: a flat tile of 3 by 4 counts as 5.
    for (const auto& ch : g.chunks) g.largestChunkM = std::max(g.largestChunkM, glm::length(ch.boundsMax - ch.boundsMin));
  }
  fillBuffers(g, d.vertices, d.chunks.empty() ? d.indices : tiled);
  g.boundsMin = d.boundsMin;
  g.boundsMax = d.boundsMax;
  // Equal corners are taken as bounds never filled in. The scan starts from the first vertex, so
  // the origin is not drawn into the box by mistake.
  if (g.boundsMin == g.boundsMax && !d.vertices.empty()) {
    g.boundsMin = g.boundsMax = d.vertices.front().position;
    for (auto& v : d.vertices) {
      g.boundsMin = glm::min(g.boundsMin, v.position);
      g.boundsMax = glm::max(g.boundsMax, v.position);
    }
  }
  return g;
}

void releaseMesh(GpuMesh& m) {
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.ibo) glDeleteBuffers(1, &m.ibo);
  // Clearing the names makes a second release do nothing.
  m = GpuMesh{};
}

}  // namespace dr

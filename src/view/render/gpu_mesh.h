#pragma once
// A mesh in GPU buffers with what culling needs: its bounds and, for the big ones, tiles.
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render.h"
#include "view/meshes.h"
#include "view/render/gl_dialect.h"

namespace dr {

// Ground tiles about two street lights' reach across: a tile meets only the two or three lights
// along its stretch of road.
inline constexpr float kGroundTileM = 40.0f;

// What the GPU keeps of a vertex: position and texture coordinates as they are (the ground's run
// to hundreds of repeats), normal, colour and glow in normalised integers that the vertex fetch
// turns back into the floats the shaders read. A software GL keeps buffers in the process's own
// memory, where this is 28 bytes a vertex against the meshes' 48 and 52.
struct GpuVertex {
  glm::vec3 position;
  std::array<int8_t, 3> normal;
  uint8_t emissive;
  glm::vec2 uv;
  std::array<uint8_t, 4> color;
};
static_assert(sizeof(GpuVertex) == 28);

GpuVertex pack(const ViewVertex& v);
GpuVertex pack(const MeshData::Vertex& v);  // glows nowhere
// The attribute layout of GpuVertex for the bound vertex array and buffer.
void gpuVertexLayout();

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
  bool glow = false;
  std::vector<MeshData::Chunk> chunks;   // empty: drawn whole
  std::vector<CoarseTile> coarse;          // by chunk, the ground from afar (empty: drawn in full)
  float largestChunkM = 0.0f;              // with `coarse`: the longest diagonal of a chunk's bounds
  std::weak_ptr<const MeshSource> source;  // MeshFilter uploads only
};

GpuMesh uploadMesh(const ViewMesh& m);
// A scene builder's mesh, made for the upload and let go after it; one split into chunks is
// drawn by ground tiles. An empty one gets no buffers.
GpuMesh uploadMesh(const std::shared_ptr<const MeshSource>& source);
void releaseMesh(GpuMesh& m);

}  // namespace dr

#pragma once
// A mesh in GPU buffers with what culling needs: its bounds and, for the big ones, tiles.
#include <glm/glm.hpp>

#include <memory>
#include <vector>

#include "engine/render.h"
#include "view/meshes.h"
#include "view/render/gl_dialect.h"

namespace dr {

// Ground tiles about two street lights' reach across: a tile meets only the two or three lights
// along its stretch of road.
inline constexpr float kGroundTileM = 40.0f;

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
  bool glow = false;
  std::vector<MeshData::Chunk> chunks;   // empty: drawn whole
  std::weak_ptr<const MeshSource> source;  // MeshFilter uploads only
};

GpuMesh uploadMesh(const ViewMesh& m);
// A scene builder's mesh, made for the upload and let go after it; one split into chunks is
// drawn by ground tiles. An empty one gets no buffers.
GpuMesh uploadMesh(const std::shared_ptr<const MeshSource>& source);
void releaseMesh(GpuMesh& m);

// The attribute layout of ViewVertex for the bound vertex array and buffer.
void viewVertexLayout();

}  // namespace dr

#pragma once
// The game's procedural art: every named mesh a Renderer may ask for, built in code from a few
// primitives with flat-shaded faces for the low-poly look. Generators are pure CPU so tests can
// check the geometry without a display.
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/render.h"

namespace dr {

struct ViewVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  // rgb: the part's own colour; a: how much the renderer's material colour tints it (paint).
  glm::vec4 color;
  // Light the part gives off at night (windows, lamps); scaled down by day.
  float emissive;
};

struct ViewMesh {
  std::vector<ViewVertex> vertices;
  std::vector<uint32_t> indices;
  glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
  // Drawn additively and unlit (lamp halos, flames).
  bool glow = false;

  std::size_t triangleCount() const { return indices.size() / 3; }
  void computeBounds();
};

// Nominal radius of the "wheel" mesh; the renderer scales it to each wheel's radius.
inline constexpr float kWheelMeshRadiusM = 0.36f;

// The names the view can build; anything else comes from a MeshFilter.
std::vector<std::string_view> proceduralMeshNames();
std::optional<ViewMesh> buildProceduralMesh(std::string_view name);

// Window cells across (and down) the "building_windows" texture.
inline constexpr int kWindowCellsPerTexture = 8;

// A unit "building" block whose facades show a window grid of that many columns a side and
// storeys (the renderer picks them from the object's scale) through the window texture.
ViewMesh buildBuildingMesh(int colsX, int colsZ, int storeys);

// Nitro flame behind an exhaust, pointing down -Z from the origin; unit length.
ViewMesh buildFlameMesh();
// A flat disc on y = 0 of radius 1, for blob shadows.
ViewMesh buildBlobMesh();

// Sorts a mesh's triangles into square tiles `tileM` across (in the mesh's own x/z), each tile
// one contiguous index range. The builders' chunks are far coarser than a street light's reach,
// so tiles this size let the renderer cull finer and give each tile only the lights that touch
// it. `vertices` need a `position`. Writes the reordered indices to `out`; returns the tiles in
// index order.
template <class Vertex>
std::vector<MeshData::Chunk> tileTriangles(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices,
                                           float tileM, std::vector<uint32_t>& out) {
  std::vector<MeshData::Chunk> tiles;
  out.clear();
  std::size_t triCount = indices.size() / 3;
  if (!triCount) return tiles;
  glm::vec2 origin{1e30f};
  for (const auto& v : vertices) origin = glm::min(origin, glm::vec2(v.position.x, v.position.z));
  // Row-major tile keys, so a row of visible tiles stays one run of indices.
  std::vector<std::pair<uint64_t, uint32_t>> keyed(triCount);
  for (std::size_t t = 0; t < triCount; ++t) {
    glm::vec3 c = (vertices[indices[t * 3]].position + vertices[indices[t * 3 + 1]].position +
                   vertices[indices[t * 3 + 2]].position) / 3.0f;
    auto tx = static_cast<uint64_t>(std::max(0.0f, std::floor((c.x - origin.x) / tileM)));
    auto tz = static_cast<uint64_t>(std::max(0.0f, std::floor((c.z - origin.y) / tileM)));
    keyed[t] = {(tz << 32) | tx, static_cast<uint32_t>(t)};
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  out.reserve(indices.size());
  for (std::size_t k = 0; k < triCount; ++k) {
    if (k == 0 || keyed[k].first != keyed[k - 1].first)
      tiles.push_back({static_cast<uint32_t>(out.size()), 0, glm::vec3(1e30f), glm::vec3(-1e30f)});
    MeshData::Chunk& tile = tiles.back();
    for (int c = 0; c < 3; ++c) {
      uint32_t i = indices[keyed[k].second * 3 + c];
      out.push_back(i);
      tile.boundsMin = glm::min(tile.boundsMin, vertices[i].position);
      tile.boundsMax = glm::max(tile.boundsMax, vertices[i].position);
    }
    tile.indexCount += 3;
  }
  return tiles;
}

}  // namespace dr

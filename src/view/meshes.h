#pragma once
// The game's procedural art: every named mesh a Renderer may ask for, built in code from a few
// primitives with flat-shaded faces for the low-poly look. Generators are pure CPU so tests can
// check the geometry without a display.
#include <glm/glm.hpp>

#include <algorithm>
#include <array>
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

struct IndexRange {
  uint32_t first = 0, count = 0;
};

// A ground tile seen from afar: through every second grid line, through every fourth, and
// through every fourth without the triangles that close its edges to a finer neighbour (a
// prefix of the one before), for a tile whose neighbours are all drawn that coarse.
using CoarseTile = std::array<IndexRange, 3>;

// For a mesh laid out as a regular height grid row by row (as the terrain is) and tiled by
// tileTriangles, each tile's ground through every second and every fourth grid line, appended
// to the tiles' `indices` and returned tile by tile. The points a coarse tile skips along its
// edges lie off its straight edges: thin upright triangles from those points close the gaps to
// a neighbour drawn finer, so tiles drawn at any mix of forms leave no crack. Empty for any
// other mesh, and for a grid whose tiles do not split it at whole coarse cells.
template <class Vertex>
std::vector<CoarseTile> coarseGroundTiles(const std::vector<Vertex>& vertices, const std::vector<MeshData::Chunk>& tiles,
                                          float tileM, std::vector<uint32_t>& indices) {
  std::vector<CoarseTile> out;
  const std::size_t n = vertices.size();
  std::size_t cols = 1;
  while (cols < n && vertices[cols].position.z == vertices[0].position.z) ++cols;
  if (tiles.empty() || cols < 2 || n % cols || n / cols < 2) return out;
  const std::size_t rows = n / cols;
  const glm::vec3 o = vertices[0].position;
  const float cellX = (vertices[cols - 1].position.x - o.x) / float(cols - 1);
  const float cellZ = (vertices[n - 1].position.z - o.z) / float(rows - 1);
  if (!(cellX > 0.0f) || std::abs(cellZ - cellX) > 1e-3f * cellX) return out;
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3& p = vertices[i].position;
    if (std::abs(p.x - o.x - float(i % cols) * cellX) > 1e-3f * cellX ||
        std::abs(p.z - o.z - float(i / cols) * cellZ) > 1e-3f * cellZ)
      return out;
  }
  // Tiles start at the grid's corner; they must hold whole cells of the coarsest form.
  const float cellsPerTile = tileM / cellX;
  if (std::abs(cellsPerTile - std::round(cellsPerTile)) > 1e-3f || int(std::round(cellsPerTile)) % 4) return out;

  const auto outer = [&](uint32_t a, uint32_t b) {
    const std::size_t ax = a % cols, az = a / cols, bx = b % cols, bz = b / cols;
    return (ax == bx && (ax == 0 || ax == cols - 1)) || (az == bz && (az == 0 || az == rows - 1));
  };
  std::vector<uint64_t> edges;
  out.reserve(tiles.size());
  for (const MeshData::Chunk& tile : tiles) {
    // A tile's edges are the ones only one of its triangles has.
    edges.clear();
    for (uint32_t k = 0; k < tile.indexCount; k += 3)
      for (int e = 0; e < 3; ++e) {
        uint32_t a = indices[tile.firstIndex + k + e], b = indices[tile.firstIndex + k + (e + 1) % 3];
        edges.push_back(uint64_t(std::min(a, b)) << 32 | std::max(a, b));
      }
    std::sort(edges.begin(), edges.end());
    CoarseTile coarse;
    for (int level = 0; level < 2; ++level) {
      const std::size_t step = std::size_t(2) << level;
      // Each point goes to the coarse one at or before it; the grid's last row and column stay.
      const auto snap = [&](uint32_t i) {
        std::size_t x = i % cols, z = i / cols;
        if (x != cols - 1) x -= x % step;
        if (z != rows - 1) z -= z % step;
        return uint32_t(z * cols + x);
      };
      coarse[level].first = uint32_t(indices.size());
      for (uint32_t k = 0; k < tile.indexCount; k += 3) {
        const uint32_t* t = &indices[tile.firstIndex + k];
        const uint32_t a = snap(t[0]), b = snap(t[1]), c = snap(t[2]);
        if (a != b && b != c && a != c) indices.insert(indices.end(), {a, b, c});
      }
      if (level == 1) coarse[2] = {coarse[1].first, uint32_t(indices.size()) - coarse[1].first};
      for (std::size_t e = 0; e < edges.size(); ++e) {
        if ((e > 0 && edges[e] == edges[e - 1]) || (e + 1 < edges.size() && edges[e] == edges[e + 1])) continue;
        const auto p = uint32_t(edges[e] >> 32), q = uint32_t(edges[e]);
        const uint32_t apex = snap(p);
        if (apex == p || apex == q || outer(p, q)) continue;
        // Facing out of the tile, towards the finer neighbour, which lies nearer the camera: back
        // faces are culled.
        const glm::vec3 a = vertices[apex].position, pp = vertices[p].position, qq = vertices[q].position;
        const glm::vec3 outward = (pp + qq) * 0.5f - (tile.boundsMin + tile.boundsMax) * 0.5f;
        const glm::vec3 n = glm::cross(pp - a, qq - a);
        if (n.x * outward.x + n.z * outward.z >= 0.0f) indices.insert(indices.end(), {apex, p, q});
        else indices.insert(indices.end(), {apex, q, p});
      }
      coarse[level].count = uint32_t(indices.size()) - coarse[level].first;
    }
    out.push_back(coarse);
  }
  return out;
}

}  // namespace dr

/*
 * Builds the geometry of the roads by walking each loop's path segment by segment and reading
 * heights from the finished heightfield. The drawn meshes are made per material: roadMaterials
 * lists the names, and buildRoadMesh is then called with one of them and keeps the segments that
 * match, or lays both verges. Both functions choose a segment's material through the same helper,
 * so the list and the meshes agree. The navigation strip is separate and covers the whole loop
 * whatever its surface.
 */
#include "scenes/world/world_roads.h"

#include <set>

namespace dr {
namespace {

// Width of the band over which the edge tint fades into the body colour. A road must be wider than
// two bands, or the inner vertices would cross over.
constexpr float kEdgeLineM = 0.6f;
// Counted in strips, so a verge chunk covers only 24 path segments, as each of those adds a strip
// per side.
constexpr int kSegmentsPerChunk = 48;

glm::vec4 edgeTint(const std::string& material) {
  if (material == "road_asphalt") return {0.95f, 0.95f, 0.9f, 1.0f};  // painted edge line
  if (material == "road_mud") return {0.7f, 0.65f, 0.6f, 1.0f};
  return {0.8f, 0.75f, 0.7f, 1.0f};  // packed, paler edge of a dirt track
}

struct MeshBuilder {
  std::shared_ptr<MeshData> mesh = std::make_shared<MeshData>();
  int segmentsInChunk = 0;

  void vertex(const TerrainHeightfield& hf, glm::vec2 xz, float lift, glm::vec2 uv, glm::vec4 color) {
    MeshData::Vertex v;
    v.position = glm::vec3(xz.x, hf.heightAt(xz.x, xz.y) + lift, xz.y);
    v.normal = hf.normalAt(xz.x, xz.y);
    v.uv = uv;
    v.color = color;
    mesh->vertices.push_back(v);
  }
  // A strip of quads across one segment: `across` vertices in each of two rows just added.
  void strip(int across) {
    // Expects both rows to be the last vertices added: with 8 vertices and `across` 4, row 0
    // starts at 0 and row 1 at 4.
    const uint32_t row1 = uint32_t(mesh->vertices.size()) - uint32_t(across);
    const uint32_t row0 = row1 - uint32_t(across);
    if (mesh->chunks.empty() || segmentsInChunk >= kSegmentsPerChunk) {
      // The inverted box lets the first vertex set both bounds.
      mesh->chunks.push_back({uint32_t(mesh->indices.size()), 0, glm::vec3(1e30f), glm::vec3(-1e30f)});
      segmentsInChunk = 0;
    }
    ++segmentsInChunk;
    auto& chunk = mesh->chunks.back();
    for (int k = 0; k + 1 < across; ++k) {
      // Row 0 behind, row 1 ahead; k runs from left to right of travel: counter-clockwise from above.
      const uint32_t a = row0 + k, b = row0 + k + 1, c = row1 + k, d = row1 + k + 1;
      for (uint32_t i : {a, c, b, b, c, d}) mesh->indices.push_back(i);
    }
    for (uint32_t i = row0; i < row0 + 2 * uint32_t(across); ++i) {
      chunk.boundsMin = glm::min(chunk.boundsMin, mesh->vertices[i].position);
      chunk.boundsMax = glm::max(chunk.boundsMax, mesh->vertices[i].position);
    }
    // Updated after each strip, so a last chunk that is only partly filled needs no closing step.
    chunk.indexCount = uint32_t(mesh->indices.size()) - chunk.firstIndex;
  }
  // The total box is the union of the chunk boxes; a mesh without chunks keeps the inverted box.
  std::shared_ptr<const MeshData> finish() {
    mesh->boundsMin = glm::vec3(1e30f);
    mesh->boundsMax = glm::vec3(-1e30f);
    for (auto& c : mesh->chunks) {
      mesh->boundsMin = glm::min(mesh->boundsMin, c.boundsMin);
      mesh->boundsMax = glm::max(mesh->boundsMax, c.boundsMax);
    }
    return mesh;
  }
};

}  // namespace

const std::string& surfaceAt(const LoopDef& loop, float f) {
  for (auto it = loop.sections.rbegin(); it != loop.sections.rend(); ++it)
    if (it->from <= it->to ? (f >= it->from && f < it->to) : (f >= it->from || f < it->to)) return it->material;
  return loop.surface;
}

namespace {
// The midpoint decides for the whole segment: segment 10 at a 2 m step on 1000 m asks for 0.021. A
// section boundary inside a segment therefore moves to one of its ends.
const std::string& segmentMaterial(const PlacedLoop& loop, size_t i) {
  const auto& path = loop.path;
  return surfaceAt(*loop.source, (float(i) * path.stepM + 0.5f * path.stepM) / path.lengthM);
}
constexpr const char* kVerge = "verge";
}  // namespace

std::vector<std::string> roadMaterials(const std::vector<PlacedLoop>& loops) {
  std::set<std::string> roads;
  for (const auto& loop : loops)
    for (size_t i = 0; i < loop.path.size(); ++i) roads.insert(segmentMaterial(loop, i));
  std::vector<std::string> out(roads.begin(), roads.end());
  out.push_back(kVerge);
  return out;
}

std::shared_ptr<const MeshData> buildRoadMesh(const WorldDef& w, const std::vector<PlacedLoop>& loops,
                                              const TerrainHeightfield& hf, const std::string& material) {
  MeshBuilder b;
  const bool verges = material == kVerge;
  const float vergeM = w.terrain.vergeM;
  const glm::vec4 vergeInner = glm::mix(w.terrain.nearRoadTint, glm::vec4(0.55f, 0.45f, 0.35f, 1.0f), 0.5f);
  glm::vec4 vergeOuter = w.terrain.nearRoadTint;
  // Zero alpha at the outer rim is what fades the verge into the ground.
  vergeOuter.a = 0.0f;
  const glm::vec4 body(1.0f), edge = edgeTint(material);
  for (const auto& loop : loops) {
    const auto& path = loop.path;
    const float hw = loop.halfWidthM();
    const size_t n = path.size();
    for (size_t i = 0; i < n; ++i) {
      const float s0 = float(i) * path.stepM, s1 = s0 + path.stepM;
      if (!verges) {
        if (segmentMaterial(loop, i) != material) continue;
        for (float s : {s0, s1}) {
          const glm::vec2 c = path.pointAt(s);
          const glm::vec2 r = rightOf(path.tangentAt(s));
          // One unit of v is one road width, matching u across it, so the pattern keeps its
          // proportions: 24 m along a 12 m road is v = 2.
          const float v = s / (2.0f * hw);
          const float offsets[4] = {-hw, -hw + kEdgeLineM, hw - kEdgeLineM, hw};
          const glm::vec4 colors[4] = {edge, body, body, edge};
          for (int k = 0; k < 4; ++k)
            b.vertex(hf, c + r * offsets[k], kRoadLiftM, {(offsets[k] + hw) / (2 * hw), v}, colors[k]);
        }
        b.strip(4);
        continue;
      }
      // Left outer to left edge, then right edge to right outer.
      for (int side : {-1, 1}) {
        for (float s : {s0, s1}) {
          const glm::vec2 c = path.pointAt(s);
          const glm::vec2 r = rightOf(path.tangentAt(s));
          const float v = s / 4.0f;
          const float inner = hw * float(side), outer = (hw + vergeM) * float(side);
          // Both sides list their vertices from left to right, as strip() needs for its winding; u
          // is 1 at the road edge on either side.
          if (side < 0) {
            b.vertex(hf, c + r * outer, kVergeLiftM, {0, v}, vergeOuter);
            b.vertex(hf, c + r * inner, kVergeLiftM, {1, v}, vergeInner);
          } else {
            b.vertex(hf, c + r * inner, kVergeLiftM, {1, v}, vergeInner);
            b.vertex(hf, c + r * outer, kVergeLiftM, {0, v}, vergeOuter);
          }
        }
        b.strip(2);
      }
    }
  }
  return b.finish();
}

// Unlike the drawn ribbon, segments share their vertices: two per sample, left then right.
std::shared_ptr<const NavGeometry> buildNavGeometry(const PlacedLoop& loop, const TerrainHeightfield& hf) {
  auto g = std::make_shared<NavGeometry>();
  const auto& path = loop.path;
  const float hw = loop.halfWidthM();
  const uint32_t n = uint32_t(path.size());
  for (uint32_t i = 0; i < n; ++i) {
    const float s = float(i) * path.stepM;
    const glm::vec2 c = path.pointAt(s);
    const glm::vec2 r = rightOf(path.tangentAt(s));
    for (float o : {-hw, hw}) {
      const glm::vec2 p = c + r * o;
      g->vertices.emplace_back(p.x, hf.heightAt(p.x, p.y) + kRoadLiftM, p.y);
    }
  }
  for (uint32_t i = 0; i < n; ++i) {
    // The modulo closes the ring: with 500 samples the last quad joins vertices 998 and 999 to 0
    // and 1.
    const uint32_t j = (i + 1) % n;
    const uint32_t a = 2 * i, b = 2 * i + 1, c = 2 * j, d = 2 * j + 1;
    for (uint32_t k : {a, c, b, b, c, d}) g->indices.push_back(k);
  }
  return g;
}

}  // namespace dr

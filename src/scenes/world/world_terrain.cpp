/*
 * Makes the ground of a world and fits it to the roads. placeLoops comes first, giving each loop a
 * path and a height profile; a RoadIndex over the result then answers which road edge is nearest
 * to a point. buildHeightfield uses that to ease the noise towards the road heights, unless
 * matching baked heights were handed in earlier, and buildTerrainMesh turns the samples into
 * chunked, tinted triangles. The placed loops point into the WorldDef and the index points at the
 * vector of loops, so both must stay alive and in place while they are used.
 */
#include "scenes/world/world_terrain.h"

#include <algorithm>
#include <cmath>

namespace dr {
namespace {

// Unsigned arithmetic wraps, so negative lattice coordinates work too. Baked heights are matched
// by world text and size, not by this code, so a change to the noise calls for baking them again.
uint32_t hash(uint32_t seed, int x, int z) {
  uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(z) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// Keeps 24 bits, which a float holds exactly, and maps them to 0 through 1 with both ends
// included.
float lattice(uint32_t seed, int x, int z) { return float(hash(seed, x, z) & 0xFFFFFF) / float(0xFFFFFF); }

// Value noise in [-1, 1] with a quintic ease, so the ground has no creases at lattice lines.
float valueNoise(uint32_t seed, float x, float z) {
  // Floor rather than a plain cast keeps cells even across zero: -0.25 lies in cell -1 at fraction
  // 0.75.
  const float fx = std::floor(x), fz = std::floor(z);
  const int ix = int(fx), iz = int(fz);
  auto ease = [](float t) { return t * t * t * (t * (t * 6 - 15) + 10); };
  const float u = ease(x - fx), v = ease(z - fz);
  const float a = lattice(seed, ix, iz), b = lattice(seed, ix + 1, iz);
  const float c = lattice(seed, ix, iz + 1), d = lattice(seed, ix + 1, iz + 1);
  // Bilinear blend of the four corners, multiplied out: u = v = 1 leaves just d. The end maps 0..1
  // to -1..1.
  return (a + (b - a) * u + (c - a) * v + (a - b - c + d) * u * v) * 2.0f - 1.0f;
}

// The two edges must differ, since their difference is the divisor.
float smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Measured from the centre line. A cell's diagonal is about 1.41 cells, so the extra 1.5 puts all
// corners of a cell touching the shoulder on the flat part. A 12 m road with a 3 m verge and 5 m
// cells gives 6 + 3 + 7.5 = 16.5 m.
float flatRadius(const TerrainDef& t, float halfWidthM) { return halfWidthM + t.vergeM + 1.5f * t.cellM; }

}  // namespace

// Takes a point in the world's own frame, so moving the origin carries the same hills along. Each
// octave shifts the seed to get a pattern of its own.
float groundNoise(const TerrainDef& t, float yOffset, glm::vec2 p) {
  float h = yOffset + t.baseHeightM;
  for (size_t i = 0; i < t.octaves.size(); ++i) {
    const auto& o = t.octaves[i];
    h += o.amplitudeM * valueNoise(t.seed + uint32_t(i) * 7919u, p.x / o.wavelengthM, p.y / o.wavelengthM);
  }
  return h;
}

// Interpolates between neighbouring samples, with the last leading back to the first: s = 5 at a 2
// m step lies halfway between samples 2 and 3.
float PlacedLoop::heightAt(float s) const {
  const float f = path.wrap(s) / path.stepM;
  const size_t i = size_t(f) % roadHeightsM.size();
  const size_t k = (i + 1) % roadHeightsM.size();
  return glm::mix(roadHeightsM[i], roadHeightsM[k], f - std::floor(f));
}

std::vector<PlacedLoop> placeLoops(const WorldDef& w) {
  std::vector<PlacedLoop> out;
  const glm::vec2 origin(w.originWS.x, w.originWS.z);
  for (const auto& loop : w.loops) {
    PlacedLoop pl;
    pl.source = &loop;
    std::vector<glm::vec2> pts;
    for (auto p : loop.points) pts.push_back(p + origin);
    pl.path = LoopPath::sample(pts, loop.heightsM, 2.0f);
    const size_t n = pl.path.size();
    pl.roadHeightsM.resize(n);
    if (!pl.path.heightsM.empty()) {
      // Heights from the data are relative to the world's origin; in the other branch groundNoise
      // has already added it.
      for (size_t i = 0; i < n; ++i) pl.roadHeightsM[i] = w.originWS.y + pl.path.heightsM[i];
    } else {
      // The road follows the ground, but smoothed along its length so it rolls instead of bumps.
      for (size_t i = 0; i < n; ++i) pl.roadHeightsM[i] = groundNoise(w.terrain, w.originWS.y, pl.path.xz[i] - origin);
      // Half the smoothing length counted in samples, at least 1: 80 m at a 2 m step gives 20.
      const int half = std::max(1, int(loop.profileSmoothingM * 0.5f / pl.path.stepM));
      pl.roadHeightsM = smoothClosed(pl.roadHeightsM, half, 3);
    }
    out.push_back(std::move(pl));
  }
  return out;
}

// Needs at least one sampled path, because the grid is sized from the bounds of the paths.
RoadIndex::RoadIndex(const std::vector<PlacedLoop>& loops, float bucketM) : loops_(&loops), bucketM_(bucketM) {
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (auto& l : loops) {
    maxHalfWidthM_ = std::max(maxHalfWidthM_, l.halfWidthM());
    for (auto p : l.path.xz) lo = glm::min(lo, p), hi = glm::max(hi, p);
  }
  min_ = lo - glm::vec2(bucketM);
  nx_ = int((hi.x - min_.x) / bucketM) + 2;
  nz_ = int((hi.y - min_.y) / bucketM) + 2;
  buckets_.resize(size_t(nx_) * nz_);
  reach_.resize(buckets_.size());
  for (int li = 0; li < int(loops.size()); ++li) {
    const auto& xz = loops[li].path.xz;
    for (int i = 0; i < int(xz.size()); ++i) {
      const glm::vec2 a = xz[i], b = xz[(i + 1) % xz.size()];
      // Each segment is filed once, under its midpoint, and may stick out of that bucket;
      // nearest() widens its search by one bucket to make up for it.
      const glm::vec2 m = (a + b) * 0.5f;
      const int bx = int((m.x - min_.x) / bucketM), bz = int((m.y - min_.y) / bucketM);
      const size_t k = size_t(bz) * nx_ + bx;
      buckets_[k].emplace_back(li, i);
      Reach& r = reach_[k];
      r.lo = glm::min(r.lo, glm::min(a, b));
      r.hi = glm::max(r.hi, glm::max(a, b));
      r.halfWidthM = std::max(r.halfWidthM, loops[li].halfWidthM());
    }
  }
}

RoadIndex::Hit RoadIndex::nearest(glm::vec2 p, float maxDistanceM) const {
  Hit best;
  // The limit counts from the road's edge while the buckets hold centre lines, hence the widest
  // half width on top: 10 m, a half width of 6 and 20 m buckets reach 36 m. For a point far
  // outside the grid the clamped ranges are empty and the result is a miss.
  const float reach = maxDistanceM + maxHalfWidthM_ + bucketM_;
  const int x0 = std::max(0, int((p.x - reach - min_.x) / bucketM_));
  const int x1 = std::min(nx_ - 1, int((p.x + reach - min_.x) / bucketM_));
  const int z0 = std::max(0, int((p.y - reach - min_.y) / bucketM_));
  const int z1 = std::min(nz_ - 1, int((p.y + reach - min_.y) / bucketM_));
  // A segment lies in the box of its ends, so no segment of a bucket comes nearer than the
  // bucket's box. Buckets are still visited in the same order, and one is passed over only when
  // none of its segments could be taken (with a margin for rounding), so the answer is the same
  // as measuring every segment in range.
  constexpr float kSlackM = 0.05f;
  for (int bz = z0; bz <= z1; ++bz)
    for (int bx = x0; bx <= x1; ++bx) {
      const size_t k = size_t(bz) * nx_ + bx;
      if (buckets_[k].empty()) continue;
      const Reach& r = reach_[k];
      // Distance from the point to the box, zero inside it: a box from (0, 0) to (10, 4) and the
      // point (13, 8) give length (3, 4) = 5, and a half width of 3 and the slack leave 1.95.
      const float nearestEdge = glm::length(glm::max(glm::max(r.lo - p, p - r.hi), glm::vec2(0.0f))) - r.halfWidthM - kSlackM;
      if (nearestEdge > maxDistanceM || nearestEdge >= best.edgeDistanceM) continue;
      for (auto [li, i] : buckets_[k]) {
        const auto& loop = (*loops_)[li];
        const auto& xz = loop.path.xz;
        const glm::vec2 a = xz[i], b = xz[(i + 1) % xz.size()];
        const glm::vec2 ab = b - a;
        // Clamping keeps the foot of the perpendicular on the segment, whose ends must not
        // coincide.
        const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        const float d = glm::distance(p, a + ab * t);
        const float edge = d - loop.halfWidthM();
        // Roads compete by edge, not by centre: a 12 m road 8 m away (edge at 2) beats a 6 m road
        // 7 m away (edge at 4). On a tie the first one found stays.
        if (edge < best.edgeDistanceM && edge <= maxDistanceM) {
          const float s = (float(i) + t) * loop.path.stepM;
          best = Hit{d, loop.heightAt(s), li, s, edge};
        }
      }
    }
  return best;
}

namespace {
// Immutable data of the build, handed in once at start; main thread only.
std::span<const BakedHeights> gBakedHeights;
}  // namespace

// Stores only a view, so the arrays must outlive later calls of buildHeightfield; a second call
// replaces the first set.
void useBakedHeights(std::span<const BakedHeights> baked) { gBakedHeights = baked; }

std::shared_ptr<TerrainHeightfield> buildHeightfield(const WorldDef& w, const std::vector<PlacedLoop>& loops,
                                                     const RoadIndex& index) {
  const TerrainDef& t = w.terrain;
  auto hf = std::make_shared<TerrainHeightfield>();
  hf->cellM = t.cellM;
  // One more sample than cells: 1000 m at 5 m gives 201. A remainder smaller than a cell is cut
  // off.
  hf->samplesX = int(t.sizeX / t.cellM) + 1;
  hf->samplesZ = int(t.sizeZ / t.cellM) + 1;
  hf->originWS = glm::vec3(w.originWS.x + t.minX, 0.0f, w.originWS.z + t.minZ);
  // Name, text hash and sample counts must all agree; otherwise the heights are computed below.
  for (const BakedHeights& b : gBakedHeights)
    if (b.world == w.name && b.textHash == w.textHash && b.samplesX == hf->samplesX && b.samplesZ == hf->samplesZ &&
        b.heights.size() == size_t(b.samplesX) * size_t(b.samplesZ)) {
      hf->heights.assign(b.heights.begin(), b.heights.end());
      return hf;
    }
  hf->heights.resize(size_t(hf->samplesX) * hf->samplesZ);
  const glm::vec2 origin(w.originWS.x, w.originWS.z);
  // The same outer limit as the blend below, but counted from the road's edge, so it must change
  // together with flatRadius. Beyond it the natural ground stands unaltered.
  const float reach = t.vergeM + 1.5f * t.cellM + t.blendM;
  for (int iz = 0; iz < hf->samplesZ; ++iz)
    for (int ix = 0; ix < hf->samplesX; ++ix) {
      const glm::vec2 p(hf->originWS.x + ix * t.cellM, hf->originWS.z + iz * t.cellM);
      float h = groundNoise(t, w.originWS.y, p - origin);
      const RoadIndex::Hit hit = index.nearest(p, reach);
      if (hit.loop >= 0) {
        const float flat = flatRadius(t, loops[hit.loop].halfWidthM());
        // With a flat radius of 16.5 m and an 18 m blend, a point 25.5 m from the centre line
        // takes half road height and half natural ground.
        h = glm::mix(hit.roadHeightM, h, smoothstep(flat, flat + t.blendM, hit.distanceM));
      }
      hf->heights[size_t(iz) * hf->samplesX + ix] = h;
    }
  return hf;
}

std::shared_ptr<MeshData> buildTerrainMesh(const WorldDef& w, const TerrainHeightfield& hf, const RoadIndex& index) {
  const TerrainDef& t = w.terrain;
  auto mesh = std::make_shared<MeshData>();
  mesh->vertices.reserve(size_t(hf.samplesX) * hf.samplesZ);
  const float wornReach = t.vergeM + t.blendM;
  for (int iz = 0; iz < hf.samplesZ; ++iz)
    for (int ix = 0; ix < hf.samplesX; ++ix) {
      const float x = hf.originWS.x + ix * hf.cellM, z = hf.originWS.z + iz * hf.cellM;
      MeshData::Vertex v;
      v.position = glm::vec3(x, hf.sample(ix, iz), z);
      v.normal = hf.normalAt(x, z);
      v.uv = glm::vec2(x, z) / 8.0f;
      const RoadIndex::Hit hit = index.nearest({x, z}, wornReach);
      // Full wear on the road and at its edge, none at wornReach: with 3 m verge and 18 m blend, a
      // point 10.5 m out gets 0.5.
      const float worn = hit.loop >= 0 ? 1.0f - smoothstep(0.0f, wornReach, hit.edgeDistanceM) : 0.0f;
      // A little large-scale variation keeps wide meadows from reading as one flat colour.
      const float patch = 0.9f + 0.2f * (0.5f + 0.5f * valueNoise(t.seed + 101u, x / 37.0f, z / 37.0f));
      // The patch factor lies between 0.9 and 1.1 and leaves alpha alone.
      v.color = glm::mix(t.tint, t.nearRoadTint, worn) * glm::vec4(patch, patch, patch, 1.0f);
      mesh->vertices.push_back(v);
    }
  mesh->boundsMin = glm::vec3(1e30f);
  mesh->boundsMax = glm::vec3(-1e30f);
  const int cellsX = hf.samplesX - 1, cellsZ = hf.samplesZ - 1;
  // Chunks at the far sides may be smaller: 200 cells in chunks of 32 make seven, the last 8 cells
  // wide. chunkCells must be positive for the loops to advance.
  for (int cz = 0; cz < cellsZ; cz += t.chunkCells)
    for (int cx = 0; cx < cellsX; cx += t.chunkCells) {
      MeshData::Chunk chunk{uint32_t(mesh->indices.size()), 0, glm::vec3(1e30f), glm::vec3(-1e30f)};
      for (int iz = cz; iz < std::min(cz + t.chunkCells, cellsZ); ++iz)
        for (int ix = cx; ix < std::min(cx + t.chunkCells, cellsX); ++ix) {
          // Relies on the vertices having been added row by row in x, so the neighbour in z is
          // samplesX further on. Chunks share the vertices along their borders.
          const uint32_t a = uint32_t(iz * hf.samplesX + ix), b = a + 1;
          const uint32_t c = a + uint32_t(hf.samplesX), d = c + 1;
          // Counter-clockwise from above, split along the same diagonal as the physics.
          for (uint32_t i : {a, c, b, b, c, d}) {
            mesh->indices.push_back(i);
            chunk.boundsMin = glm::min(chunk.boundsMin, mesh->vertices[i].position);
            chunk.boundsMax = glm::max(chunk.boundsMax, mesh->vertices[i].position);
          }
        }
      chunk.indexCount = uint32_t(mesh->indices.size()) - chunk.firstIndex;
      mesh->boundsMin = glm::min(mesh->boundsMin, chunk.boundsMin);
      mesh->boundsMax = glm::max(mesh->boundsMax, chunk.boundsMax);
      mesh->chunks.push_back(chunk);
    }
  return mesh;
}

}  // namespace dr

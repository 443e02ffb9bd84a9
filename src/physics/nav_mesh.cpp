/*
 * Turns road triangles into a tiled Detour navigation mesh, saves and reloads it as bytes, and
 * answers nearest-point and path questions on it. A build sorts the triangles into square tiles,
 * runs each tile that has some through Recast's voxel stages and adds the results to one
 * dtNavMesh; a load adds stored tile data instead. Both finish with makeQuery, which the questions
 * depend on. navMeshFor sits on top: it tries the process cache, then a baked mesh whose source
 * hash matches the geometry, and builds only when neither serves.
 */
#include "physics/nav_mesh.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/cache_file.h"
#include "engine/log.h"

namespace dr {
namespace {

// Detour's own limit for a polygon; dtCreateNavMeshData refuses more.
constexpr int kMaxVertsPerPoly = 6;
constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 64;

unsigned nextPow2(unsigned v) {
  unsigned p = 1;
  while (p < v) p <<= 1;
  return p;
}
// The logarithm rounded down: 128 gives 7, and both 0 and 1 give 0.
unsigned ilog2(unsigned v) {
  unsigned r = 0;
  while (v >>= 1) ++r;
  return r;
}

// Owns the intermediate Recast structures of one tile.
struct TileScratch {
  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* chf = rcAllocCompactHeightfield();
  rcContourSet* cset = rcAllocContourSet();
  rcPolyMesh* pmesh = rcAllocPolyMesh();
  rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
  // Runs on every early return of buildTile, so a failed stage needs no clean-up of its own.
  ~TileScratch() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

// One tile's Detour data, or empty when the tile holds no walkable polygon.
std::vector<unsigned char> buildTile(rcContext& ctx, const rcConfig& base, const float* verts, int nverts,
                                     const std::vector<int>& tris, int tx, int ty, const float* tileMin,
                                     const float* tileMax, int* polyCount) {
  rcConfig cfg = base;
  rcVcopy(cfg.bmin, tileMin);
  rcVcopy(cfg.bmax, tileMax);
  // Grows the tile by the border on all four sides, so erosion and regions at its rim see the
  // neighbours' road. With the default settings that is 4 cells of 0.5 m, 2 m a side, which
  // matches cfg.width of 96 + 2 * 4 = 104 cells.
  cfg.bmin[0] -= cfg.borderSize * cfg.cs;
  cfg.bmin[2] -= cfg.borderSize * cfg.cs;
  cfg.bmax[0] += cfg.borderSize * cfg.cs;
  cfg.bmax[2] += cfg.borderSize * cfg.cs;

  TileScratch t;
  if (!rcCreateHeightfield(&ctx, *t.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return {};
  const int ntris = int(tris.size() / 3);
  // Zero is Recast's unwalkable area. The marking below only raises triangles whose normal points
  // up within the slope limit, so the winding of the road's triangles matters.
  std::vector<unsigned char> areas(ntris, 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris.data(), ntris, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), ntris, *t.solid, cfg.walkableClimb))
    return {};
  // These filters must run before the compact heightfield is built, as that one keeps only the
  // spans still marked walkable.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *t.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *t.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *t.solid);
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *t.solid, *t.chf)) return {};
  // Pulls the walkable area in by the agent's radius, so a path along the mesh's edge still keeps
  // the agent's body on the road.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *t.chf)) return {};
  // Monotone partitioning: no distance field, and a road gives it long convex strips anyway.
  if (!rcBuildRegionsMonotone(&ctx, *t.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return {};
  if (!rcBuildContours(&ctx, *t.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *t.cset)) return {};
  if (t.cset->nconts == 0) return {};
  if (!rcBuildPolyMesh(&ctx, *t.cset, cfg.maxVertsPerPoly, *t.pmesh)) return {};
  if (t.pmesh->npolys == 0) return {};
  if (!rcBuildPolyMeshDetail(&ctx, *t.pmesh, *t.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *t.dmesh))
    return {};
  for (int i = 0; i < t.pmesh->npolys; ++i) {
    // Detour uses the area as an index into the filter's cost table, so the road becomes area 0.
    // The flag must not be zero: the filter passes a polygon only if it shares a bit with the
    // include flags.
    if (t.pmesh->areas[i] == RC_WALKABLE_AREA) t.pmesh->areas[i] = 0;
    t.pmesh->flags[i] = 1;
  }

  dtNavMeshCreateParams p{};
  p.verts = t.pmesh->verts;
  p.vertCount = t.pmesh->nverts;
  p.polys = t.pmesh->polys;
  p.polyAreas = t.pmesh->areas;
  p.polyFlags = t.pmesh->flags;
  p.polyCount = t.pmesh->npolys;
  p.nvp = t.pmesh->nvp;
  p.detailMeshes = t.dmesh->meshes;
  p.detailVerts = t.dmesh->verts;
  p.detailVertsCount = t.dmesh->nverts;
  p.detailTris = t.dmesh->tris;
  p.detailTriCount = t.dmesh->ntris;
  // Back to metres from the rounded cell counts, so Detour gets the sizes the voxel stages really
  // used.
  p.walkableHeight = float(cfg.walkableHeight) * cfg.ch;
  p.walkableRadius = float(cfg.walkableRadius) * cfg.cs;
  p.walkableClimb = float(cfg.walkableClimb) * cfg.ch;
  p.tileX = tx;
  p.tileY = ty;
  p.tileLayer = 0;
  // Recast has already taken the border off these bounds, so they are the tile's own.
  rcVcopy(p.bmin, t.pmesh->bmin);
  rcVcopy(p.bmax, t.pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return {};
  // The buffer comes from Detour's allocator and must go back through dtFree; the caller gets a
  // plain copy.
  std::vector<unsigned char> out(data, data + size);
  dtFree(data);
  *polyCount = t.pmesh->npolys;
  return out;
}

}  // namespace

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {
  filter_->setIncludeFlags(0xffff);
  filter_->setExcludeFlags(0);
}

// The query points into the mesh, so it goes first. Both calls accept null, which lets build and
// load drop a half-made object at any point. The mesh frees its tiles' data itself.
NavMesh::~NavMesh() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

// A tile that gives no data or cannot be added is skipped, leaving a gap in the mesh; only a mesh
// without a single tile counts as a failure.
std::unique_ptr<NavMesh> NavMesh::build(const NavGeometry& geometry, const NavBuildSettings& s) {
  if (geometry.vertices.empty() || geometry.indices.size() < 3) {
    Log::error("navigation mesh: no road geometry to build from");
    return nullptr;
  }
  // Reads the vertices as one run of floats, which needs glm::vec3 to be exactly three packed
  // floats.
  const float* verts = &geometry.vertices[0].x;
  const int nverts = int(geometry.vertices.size());
  float bmin[3], bmax[3];
  rcCalcBounds(verts, nverts, bmin, bmax);
  bmin[1] -= 1.0f;
  bmax[1] += 2.0f;

  rcConfig cfg{};
  cfg.cs = s.cellSizeM;
  cfg.ch = s.cellHeightM;
  cfg.walkableSlopeAngle = s.maxSlopeDeg;
  // Height and radius round up and climb rounds down, so rounding never credits the agent with
  // fitting or climbing more than the settings say. The defaults give 5 cells of height, 3 of
  // climb and 1 of radius.
  cfg.walkableHeight = int(std::ceil(s.agentHeightM / cfg.ch));
  cfg.walkableClimb = int(std::floor(s.agentClimbM / cfg.ch));
  cfg.walkableRadius = int(std::ceil(s.agentRadiusM / cfg.cs));
  cfg.maxEdgeLen = int(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region sizes are in cells of the grid: at 0.5 m a cell, 4 cells are 1 square metre and 400 are
  // 100.
  cfg.minRegionArea = 4;
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = kMaxVertsPerPoly;
  cfg.tileSize = s.tileCells;
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;

  int gw = 0, gh = 0;
  rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
  // Rounds up so the last, partly filled tile is kept: 2000 cells at 96 a tile give 2095 / 96 = 21
  // tiles.
  const int tilesX = (gw + cfg.tileSize - 1) / cfg.tileSize;
  const int tilesZ = (gh + cfg.tileSize - 1) / cfg.tileSize;
  const float tileM = float(cfg.tileSize) * cfg.cs;

  // Bucket each triangle into the tiles its bounds touch (with the border), so a tile
  // rasterises only its own share of the ribbon.
  std::vector<std::vector<int>> tileTris(size_t(tilesX) * tilesZ);
  const float borderM = float(cfg.borderSize) * cfg.cs;
  const auto& idx = geometry.indices;
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (int k = 0; k < 3; ++k) {
      const glm::vec3& v = geometry.vertices[idx[t + k]];
      lo[0] = std::min(lo[0], v.x), hi[0] = std::max(hi[0], v.x);
      lo[1] = std::min(lo[1], v.z), hi[1] = std::max(hi[1], v.z);
    }
    // A triangle goes into each tile its widened bounds touch. With 48 m tiles and a 2 m border,
    // one reaching from 44 to 47 m lands in tile 0 and, as 49 / 48 is 1, in tile 1 too. The clamps
    // keep the border from pointing outside the grid.
    const int x0 = std::max(0, int((lo[0] - borderM - bmin[0]) / tileM));
    const int x1 = std::min(tilesX - 1, int((hi[0] + borderM - bmin[0]) / tileM));
    const int z0 = std::max(0, int((lo[1] - borderM - bmin[2]) / tileM));
    const int z1 = std::min(tilesZ - 1, int((hi[1] + borderM - bmin[2]) / tileM));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        auto& list = tileTris[size_t(z) * tilesX + x];
        list.push_back(int(idx[t]));
        list.push_back(int(idx[t + 1]));
        list.push_back(int(idx[t + 2]));
      }
  }
  int usedTiles = 0;
  for (auto& l : tileTris) usedTiles += l.empty() ? 0 : 1;

  // The constructor is private, so std::make_unique cannot be used here.
  auto nm = std::unique_ptr<NavMesh>(new NavMesh());
  nm->mesh_ = dtAllocNavMesh();
  dtNavMeshParams params{};
  rcVcopy(params.orig, bmin);
  params.tileWidth = tileM;
  params.tileHeight = tileM;
  // Tile and polygon numbers share a 32-bit reference with a salt, for which Detour's init demands
  // at least 10 bits; that leaves 22. A grid of 105 tiles rounds up to 128, so 7 bits go to tiles
  // and 15 to polygons, 32768 a tile.
  const unsigned tileBits = std::min(ilog2(nextPow2(unsigned(tilesX * tilesZ))), 14u);
  const unsigned polyBits = 22 - tileBits;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  if (dtStatusFailed(nm->mesh_->init(&params))) {
    Log::error("navigation mesh: cannot set up {}x{} tiles", tilesX, tilesZ);
    return nullptr;
  }

  rcContext ctx(false);
  for (int z = 0; z < tilesZ; ++z)
    for (int x = 0; x < tilesX; ++x) {
      const auto& list = tileTris[size_t(z) * tilesX + x];
      if (list.empty()) continue;
      // Detour finds a point's tile from params.orig and the tile size, so these corners must use
      // the same bmin and tileM. Its second tile axis is z here.
      const float tmin[3] = {bmin[0] + x * tileM, bmin[1], bmin[2] + z * tileM};
      const float tmax[3] = {bmin[0] + (x + 1) * tileM, bmax[1], bmin[2] + (z + 1) * tileM};
      int polys = 0;
      std::vector<unsigned char> data = buildTile(ctx, cfg, verts, nverts, list, x, z, tmin, tmax, &polys);
      if (data.empty()) continue;
      // DT_TILE_FREE_DATA makes the mesh release this with dtFree, so it must come from dtAlloc.
      // Ownership passes only when addTile succeeds; after a failure it is still ours to free.
      auto* raw = static_cast<unsigned char*>(dtAlloc(int(data.size()), DT_ALLOC_PERM));
      std::copy(data.begin(), data.end(), raw);
      if (dtStatusFailed(nm->mesh_->addTile(raw, int(data.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(raw);
        continue;
      }
      ++nm->tiles_;
      nm->polygons_ += polys;
    }
  if (nm->tiles_ == 0) {
    Log::error("navigation mesh: the road gave no walkable polygon ({} tiles tried)", usedTiles);
    return nullptr;
  }
  if (!nm->makeQuery()) return nullptr;
  return nm;
}

bool NavMesh::makeQuery() {
  // The 2048 is the number of search nodes. A search that uses them up still succeeds, with a path
  // to the closest point it reached.
  query_ = dtAllocNavMeshQuery();
  if (dtStatusFailed(query_->init(mesh_, 2048))) {
    Log::error("navigation mesh: query set-up failed");
    return false;
  }
  return true;
}

// The saved form: a header (magic, mesh parameters, counts), then each tile's Detour data with
// its size. Detour's tile data is plain little-endian memory, the same on every target we build.
namespace {
constexpr uint32_t kSavedMagic = 0x564e5244;  // "DRNV"
// Also mixed into navSourceHash, so raising it turns away both saved bytes and baked hashes of the
// earlier form.
constexpr uint32_t kSavedVersion = 1;
// Copied to and from bytes whole. All its fields are four bytes wide, so its 44 bytes hold no
// padding; a field of another width could change that.
struct SavedHeader {
  uint32_t magic, version;
  float orig[3];
  float tileWidth, tileHeight;
  int32_t maxTiles, maxPolys;
  int32_t tiles, polygons;
};
}  // namespace

std::vector<unsigned char> NavMesh::serialize() const {
  const dtNavMeshParams* p = mesh_->getParams();
  SavedHeader h{kSavedMagic, kSavedVersion, {p->orig[0], p->orig[1], p->orig[2]}, p->tileWidth, p->tileHeight,
                p->maxTiles, p->maxPolys, tiles_, polygons_};
  std::vector<unsigned char> out(sizeof h);
  std::memcpy(out.data(), &h, sizeof h);
  // Through a const reference the public getTile is chosen; the non-const overload is private to
  // dtNavMesh.
  const dtNavMesh& mesh = *mesh_;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* t = mesh.getTile(i);
    // The slot count is a power of two and empty tiles are never added, so unused slots are
    // normal. The records written must number tiles_, since load reads exactly that many.
    if (!t || !t->header || !t->dataSize) continue;
    const auto size = static_cast<uint32_t>(t->dataSize);
    const size_t at = out.size();
    out.resize(at + sizeof size + size);
    std::memcpy(out.data() + at, &size, sizeof size);
    std::memcpy(out.data() + at + sizeof size, t->data, size);
  }
  return out;
}

// All or nothing: a short, overlong or mismatched buffer gives null, and tiles already added go
// with the discarded mesh.
std::unique_ptr<NavMesh> NavMesh::load(std::span<const unsigned char> bytes) {
  SavedHeader h{};
  if (bytes.size() < sizeof h) return nullptr;
  std::memcpy(&h, bytes.data(), sizeof h);
  if (h.magic != kSavedMagic || h.version != kSavedVersion || h.tiles <= 0) return nullptr;
  auto nm = std::unique_ptr<NavMesh>(new NavMesh());
  nm->mesh_ = dtAllocNavMesh();
  dtNavMeshParams params{};
  rcVcopy(params.orig, h.orig);
  params.tileWidth = h.tileWidth;
  params.tileHeight = h.tileHeight;
  params.maxTiles = h.maxTiles;
  params.maxPolys = h.maxPolys;
  if (dtStatusFailed(nm->mesh_->init(&params))) return nullptr;
  size_t at = sizeof h;
  for (int i = 0; i < h.tiles; ++i) {
    uint32_t size = 0;
    // Each advance of `at` is checked first, so it never passes the end and this unsigned
    // subtraction cannot wrap.
    if (bytes.size() - at < sizeof size) return nullptr;
    std::memcpy(&size, bytes.data() + at, sizeof size);
    at += sizeof size;
    if (size == 0 || bytes.size() - at < size) return nullptr;
    // Detour links the tiles inside their data, so each tile gets a writable copy it owns.
    auto* raw = static_cast<unsigned char*>(dtAlloc(int(size), DT_ALLOC_PERM));
    std::memcpy(raw, bytes.data() + at, size);
    at += size;
    if (dtStatusFailed(nm->mesh_->addTile(raw, int(size), DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(raw);
      return nullptr;
    }
  }
  nm->tiles_ = h.tiles;
  nm->polygons_ = h.polygons;
  if (at != bytes.size() || !nm->makeQuery()) return nullptr;
  return nm;
}

// Each call of mix continues from the last hash, so the order matters. A new build setting has to
// be added to the array below, and a change to the constants fixed in build needs a new
// kSavedVersion; otherwise a baked mesh made the old way would still match.
uint64_t navSourceHash(const NavGeometry& geometry, const NavBuildSettings& s) {
  // Over the bytes the build reads, and the format the mesh is kept in.
  uint64_t h = kContentHashStart;
  auto mix = [&h](const void* data, size_t n) { h = contentHash(std::span(static_cast<const uint8_t*>(data), n), h); };
  mix(&kSavedVersion, sizeof kSavedVersion);
  const float settings[] = {s.cellSizeM, s.cellHeightM, s.agentHeightM, s.agentRadiusM, s.agentClimbM, s.maxSlopeDeg,
                            float(s.tileCells)};
  mix(settings, sizeof settings);
  mix(geometry.vertices.data(), geometry.vertices.size() * sizeof(glm::vec3));
  mix(geometry.indices.data(), geometry.indices.size() * sizeof(uint32_t));
  return h;
}

bool NavMesh::nearest(const glm::vec3& pointWS, const glm::vec3& halfExtents, glm::vec3* onMeshWS) const {
  dtPolyRef ref = 0;
  float pt[3];
  // Detour reports success with a zero reference when the box holds no polygon, so both are
  // checked.
  if (dtStatusFailed(query_->findNearestPoly(&pointWS.x, &halfExtents.x, filter_.get(), &ref, pt)) || ref == 0)
    return false;
  if (onMeshWS) *onMeshWS = glm::vec3(pt[0], pt[1], pt[2]);
  return true;
}

// First tries the polygon found last time: the point must lie over it and within halfExtents.y of
// its surface. With an extent of 3 and a surface at 10, a point at 12.5 passes at once and one at
// 13.5 goes to the full search. That search rewrites the hint, to 0 when nothing is found. A hint
// belongs to the mesh that gave it.
bool NavMesh::within(const glm::vec3& pointWS, const glm::vec3& halfExtents, unsigned int& hint) const {
  float h = 0.0f;
  if (hint && query_->isValidPolyRef(hint, filter_.get()) &&
      dtStatusSucceed(query_->getPolyHeight(hint, &pointWS.x, &h)) && std::abs(h - pointWS.y) <= halfExtents.y)
    return true;
  dtPolyRef ref = 0;
  float pt[3];
  if (dtStatusFailed(query_->findNearestPoly(&pointWS.x, &halfExtents.x, filter_.get(), &ref, pt))) ref = 0;
  hint = ref;
  return ref != 0;
}

// True does not promise that the last corner is the destination. When the goal cannot be reached,
// or the way needs more than kMaxPathPolys polygons or kMaxCorners corners, Detour still reports
// success and the corners stop short. On false, `corners` is left empty.
bool NavMesh::findPath(const glm::vec3& fromWS, const glm::vec3& toWS, const glm::vec3& halfExtents,
                       std::vector<glm::vec3>& corners) const {
  corners.clear();
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  if (dtStatusFailed(query_->findNearestPoly(&fromWS.x, &halfExtents.x, filter_.get(), &startRef, start)) ||
      startRef == 0)
    return false;
  if (dtStatusFailed(query_->findNearestPoly(&toWS.x, &halfExtents.x, filter_.get(), &endRef, end)) || endRef == 0)
    return false;
  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  if (dtStatusFailed(query_->findPath(startRef, endRef, start, end, filter_.get(), polys, &npolys, kMaxPathPolys)) ||
      npolys == 0)
    return false;
  float straight[kMaxCorners * 3];
  int ncorners = 0;
  if (dtStatusFailed(query_->findStraightPath(start, end, polys, npolys, straight, nullptr, nullptr, &ncorners,
                                              kMaxCorners)))
    return false;
  for (int i = 0; i < ncorners; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
  return ncorners > 0;
}

namespace {
struct NavMeshCache {
  // Holds null for a key whose build failed. The meshes live behind pointers, so those handed out
  // stay good as the map grows.
  std::map<std::string, std::unique_ptr<NavMesh>, std::less<>> meshes;
  // Only a view: the baked array and its bytes must outlive the lookups.
  std::span<const BakedNavMesh> baked;
  int builds = 0;
};
// Immutable derived data shared by every race load of the process; main thread only.
NavMeshCache& cache() {
  static NavMeshCache c;
  return c;
}
}  // namespace

// Affects only keys not asked for yet; a mesh already in the cache stays.
void useBakedNavMeshes(std::span<const BakedNavMesh> baked) { cache().baked = baked; }

// The geometry is looked at only on a key's first request, so a key must stand for one road: later
// calls get the first mesh whatever they pass.
NavMesh* navMeshFor(const std::string& key, const NavGeometry& geometry) {
  auto& c = cache();
  if (auto it = c.meshes.find(key); it != c.meshes.end()) return it->second.get();
  std::unique_ptr<NavMesh> mesh;
  for (const BakedNavMesh& b : c.baked) {
    if (b.key != key) continue;
    if (b.sourceHash == navSourceHash(geometry)) mesh = NavMesh::load(b.bytes);
    if (!mesh) Log::debug("navigation mesh for \"{}\": the baked one does not fit this road; building it", key);
    break;
  }
  if (!mesh) {
    // Counts attempts, failed ones included; a baked mesh that loads is not counted.
    ++c.builds;
    mesh = NavMesh::build(geometry);
    if (!mesh) Log::error("navigation mesh for \"{}\" could not be built", key);
  }
  return c.meshes.emplace(key, std::move(mesh)).first->second.get();
}

int navMeshBuildCount() { return cache().builds; }

}  // namespace dr

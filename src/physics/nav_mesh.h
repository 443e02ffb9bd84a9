#pragma once
// A Detour navigation mesh built from a route's road ribbon. Only the road goes in: the AI
// should plan on the road, and leaving the terrain out keeps a build near a tenth of a second.
// Built meshes are kept per process by key, because every race load of a route would
// otherwise rebuild the same immutable data.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace dr {

// Walkable triangles in world space.
struct NavGeometry {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;
};

struct NavBuildSettings {
  float cellSizeM = 0.5f;
  float cellHeightM = 0.2f;
  float agentHeightM = 1.0f;
  float agentRadiusM = 0.5f;
  float agentClimbM = 0.6f;
  float maxSlopeDeg = 40.0f;
  int tileCells = 96;
};

class NavMesh {
public:
  // Nothing when the geometry yields no walkable polygon (logged).
  static std::unique_ptr<NavMesh> build(const NavGeometry& geometry, const NavBuildSettings& s = {});
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // The polygon nearest to a point within a box of half extents; false when none is there.
  bool nearest(const glm::vec3& pointWS, const glm::vec3& halfExtents, glm::vec3* onMeshWS = nullptr) const;
  // Corner points of a path from one point to another, both snapped onto the mesh within
  // `halfExtents`. Clears `corners` and fills it without reallocating once it has the room.
  bool findPath(const glm::vec3& fromWS, const glm::vec3& toWS, const glm::vec3& halfExtents,
                std::vector<glm::vec3>& corners) const;

  int tileCount() const { return tiles_; }
  int polygonCount() const { return polygons_; }

private:
  NavMesh();
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;  // main thread only, like every caller
  std::unique_ptr<dtQueryFilter> filter_;
  int tiles_ = 0;
  int polygons_ = 0;
};

// The process-wide mesh for `key`, built from `geometry` on first request.
// Returns null when the build fails; a failed key is not retried.
NavMesh* navMeshFor(const std::string& key, const NavGeometry& geometry);
// How many meshes the process has built so far (for tests of the cache).
int navMeshBuildCount();

}  // namespace dr

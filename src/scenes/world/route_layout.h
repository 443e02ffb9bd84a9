#pragma once
// Where the pieces of one route stand, worked out from its data: the finish line at the start
// fraction, the grid just past it (so a lap ends, not begins, at the line), waypoints along
// the centre line in driving order from the first one past the grid, checkpoints and coins.
#include <glm/glm.hpp>

#include <array>
#include <string>
#include <vector>

#include "physics/terrain_heightfield.h"
#include "scenes/world/world_terrain.h"

namespace dr {

struct Pose {
  glm::vec3 positionWS{0.0f};
  float yawRad = 0.0f;  // turns local +z onto the driving direction
};

struct RouteLayout {
  std::string id;       // "GreenTrackBackward/2"
  std::string loopKey;  // "green/forest": routes on one road share its navigation mesh
  int loop = -1;        // index into the world's loops
  bool reverse = false;
  float lapM = 0.0f;
  float roadWidthM = 0.0f;
  Pose finish;
  Pose player;
  std::array<Pose, 4> ai;
  std::vector<glm::vec3> waypoints;
  std::vector<Pose> checkpoints;
  std::vector<glm::vec3> coins;
  // Distance in driving direction from the finish line of each piece, for checks.
  std::vector<float> waypointAheadM, checkpointAheadM, coinAheadM;
  float gridFrontAheadM = 0.0f, gridBackAheadM = 0.0f;
};

inline constexpr float kCoinHeightM = 1.0f;

// Throws WorldDataError when the data puts a piece where a race could not work.
RouteLayout layoutRoute(const std::string& id, const WorldDef& w, const RouteDef& r,
                        const std::vector<PlacedLoop>& loops, const TerrainHeightfield& hf);

}  // namespace dr

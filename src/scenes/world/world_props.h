#pragma once
// Where the props of a world stand: rows along the roads and scatters away from them by rule,
// plus the placements the data names one by one.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "physics/terrain_heightfield.h"
#include "scenes/world/world_terrain.h"

namespace dr {

struct PropInstance {
  std::string mesh;
  glm::vec3 positionWS{0.0f};
  float yawRad = 0.0f;
  glm::vec3 scale{1.0f};
  glm::vec4 color{1.0f};
};

std::vector<PropInstance> placeProps(const WorldDef& w, const std::vector<PlacedLoop>& loops,
                                     const RoadIndex& index, const TerrainHeightfield& hf);

// The yaw that turns local +z onto a ground direction.
float yawOf(glm::vec2 dir);

}  // namespace dr

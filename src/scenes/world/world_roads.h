#pragma once
// Road ribbons laid on the heightfield: one mesh per surface material (so each draws with its
// own procedural look), a verge mesh that fades into the ground, and the walkable strip of
// each loop for its navigation mesh.
#include <memory>
#include <string>
#include <vector>

#include "engine/render.h"
#include "physics/nav_mesh.h"
#include "physics/terrain_heightfield.h"
#include "scenes/world/world_terrain.h"

namespace dr {

// How far a road and its verge float above the ground under them, against depth fighting.
inline constexpr float kRoadLiftM = 0.06f;
inline constexpr float kVergeLiftM = 0.03f;

// The surface under a loop's own fraction `f` of its length.
const std::string& surfaceAt(const LoopDef& loop, float f);

// The surface materials the loops use, each once, then "verge": one road mesh each.
std::vector<std::string> roadMaterials(const std::vector<PlacedLoop>& loops);
// The road mesh of one of roadMaterials: the ribbon of every stretch of that surface, or for
// "verge" the verges along every road.
std::shared_ptr<const MeshData> buildRoadMesh(const WorldDef& w, const std::vector<PlacedLoop>& loops,
                                              const TerrainHeightfield& hf, const std::string& material);
std::shared_ptr<const NavGeometry> buildNavGeometry(const PlacedLoop& loop, const TerrainHeightfield& hf);

}  // namespace dr

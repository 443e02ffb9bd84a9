#pragma once
// Everything derived from one world's data file: heights, meshes, props and route layouts.
// It is immutable once made, and making it takes far longer than building scene objects from
// it, so the process keeps one per world and every race load reuses it.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/render.h"
#include "physics/nav_mesh.h"
#include "physics/terrain_heightfield.h"
#include "scenes/world/route_layout.h"
#include "scenes/world/world_data.h"
#include "scenes/world/world_props.h"
#include "scenes/world/world_roads.h"
#include "scenes/world/world_terrain.h"

namespace dr {

struct BuiltWorld {
  WorldDef data;
  std::vector<PlacedLoop> loops;  // refer into data
  std::shared_ptr<const TerrainHeightfield> heightfield;
  std::vector<std::string> roadMaterials;  // of roadMeshes, in their order
  std::vector<std::shared_ptr<const NavGeometry>> navGeometry;  // per loop
  std::vector<PropInstance> props;
  std::array<RouteLayout, 4> forward, backward;

  static std::unique_ptr<BuiltWorld> make(WorldDef data, const std::string& forwardList,
                                          const std::string& backwardList);

  // The drawing meshes of the terrain (the largest thing a world holds) and of the roads: made
  // when a view first draws them and kept only as the view's own copy, so headless races neither
  // wait for them nor keep them, and windowed ones do not keep them twice.
  std::shared_ptr<const MeshSource> terrainMesh;
  std::vector<std::shared_ptr<const MeshSource>> roadMeshes;  // one per surface material, then "verge"
};

// The process's copy of world `name` ("modern", "green"), read from its file on first use.
// The route ids are "<list>/<entry>" with the lists of the level table.
const BuiltWorld& builtWorld(const std::string& name);
// How many worlds the process has made from data so far (for tests of the cache).
int builtWorldCount();

}  // namespace dr

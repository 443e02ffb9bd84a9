/*
 * Derives everything a race needs from one parsed world and keeps it for the life of the process.
 * BuiltWorld::make works in dependency order: the loops, an index over them, the ground from both,
 * then what stands on that ground. builtWorld serves a name from a static map and on a miss loads
 * the file, calls make and stores the result, so later callers get the same object.
 */
#include "scenes/world/built_world.h"

#include <map>

#include "engine/log.h"

namespace dr {

std::unique_ptr<BuiltWorld> BuiltWorld::make(WorldDef data, const std::string& forwardList,
                                             const std::string& backwardList) {
  auto w = std::make_unique<BuiltWorld>();
  // Moved into its final place first: the loops refer into data, so they are placed from w->data
  // and not from the parameter.
  w->data = std::move(data);
  w->loops = placeLoops(w->data);
  const RoadIndex index(w->loops, 16.0f);
  auto hf = buildHeightfield(w->data, w->loops, index);
  w->heightfield = hf;
  w->roadMaterials = dr::roadMaterials(w->loops);
  // The world outlives every scene built from it, and so every source it hands out.
  const BuiltWorld* world = w.get();
  // The sources run later and hold a raw pointer: the world's address stays put when its
  // unique_ptr moves into the cache. The index above dies with this call, so the terrain source
  // builds its own.
  w->terrainMesh = std::make_shared<const MeshSource>(
      [world] { return buildTerrainMesh(world->data, *world->heightfield, RoadIndex(world->loops, 16.0f)); });
  for (const std::string& material : w->roadMaterials)
    w->roadMeshes.push_back(std::make_shared<const MeshSource>(
        [world, material] { return buildRoadMesh(world->data, world->loops, *world->heightfield, material); }));
  for (const auto& l : w->loops) w->navGeometry.push_back(buildNavGeometry(l, *hf));
  w->props = placeProps(w->data, w->loops, index, *hf);
  for (int i = 0; i < 4; ++i) {
    w->forward[i] = layoutRoute(forwardList + "/" + std::to_string(i), w->data, w->data.forward[i], w->loops, *hf);
    w->backward[i] = layoutRoute(backwardList + "/" + std::to_string(i), w->data, w->data.backward[i], w->loops, *hf);
  }
  return w;
}

namespace {
struct WorldCache {
  std::map<std::string, std::unique_ptr<BuiltWorld>, std::less<>> worlds;
  int made = 0;
};
// Immutable derived data shared by every race load of the process; main thread only.
WorldCache& cache() {
  static WorldCache c;
  return c;
}
}  // namespace

const BuiltWorld& builtWorld(const std::string& name) {
  auto& c = cache();
  if (auto it = c.worlds.find(name); it != c.worlds.end()) return *it->second;
  const std::string prefix = name == "modern" ? "ModernTrack" : name == "green" ? "GreenTrack" : name;
  std::unique_ptr<BuiltWorld> w;
  try {
    w = BuiltWorld::make(loadWorldDef(worldFilePath(name)), prefix + "Forward", prefix + "Backward");
  } catch (const WorldDataError& e) {
    // A broken install: say so once, clearly, and let the scene builder fail loudly.
    Log::error("world data: {}", e.what());
    throw;
  }
  // Reached only when make succeeded: a failed world is neither counted nor cached, and the next
  // call tries again.
  ++c.made;
  Log::debug("world \"{}\": {} height samples, {} props, {} loops", name, w->heightfield->heights.size(),
             w->props.size(), w->loops.size());
  return *c.worlds.emplace(name, std::move(w)).first->second;
}

int builtWorldCount() { return cache().made; }

}  // namespace dr

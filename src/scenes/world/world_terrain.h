#pragma once
// The ground of a world: smooth value noise, pressed flat under every road with a shoulder
// and an eased bank back to the natural ground, sampled into one heightfield that the mesh
// and the physics both use.
#include <glm/glm.hpp>

#include <memory>
#include <vector>

#include "engine/render.h"
#include "physics/terrain_heightfield.h"
#include "scenes/world/loop_path.h"
#include "scenes/world/world_data.h"

namespace dr {

// The natural ground height before any road is pressed into it (world y).
float groundNoise(const TerrainSpec& t, float yOffset, glm::vec2 xzLocal);

// A road loop placed in the world: its path in world x, z and its surface height per sample.
struct PlacedLoop {
  const LoopSpec* source = nullptr;
  LoopPath path;
  std::vector<float> roadHeightsM;  // world y of the centre line per sample
  float halfWidthM() const { return source->widthM * 0.5f; }
  float heightAt(float s) const;
};

// Nearest road centre line to a point, by buckets of segments.
class RoadIndex {
public:
  RoadIndex(const std::vector<PlacedLoop>& loops, float bucketM);
  struct Hit {
    float distanceM = 1e30f;
    float roadHeightM = 0.0f;
    int loop = -1;
    float s = 0.0f;
    float edgeDistanceM = 1e30f;  // distance beyond that road's edge (negative on the road)
  };
  // Searches roads within `maxDistanceM` of their edge; a miss leaves the hit's loop at -1.
  Hit nearest(glm::vec2 xzWS, float maxDistanceM) const;

private:
  const std::vector<PlacedLoop>* loops_;
  float bucketM_;
  glm::vec2 min_{0.0f};
  int nx_ = 0, nz_ = 0;
  float maxHalfWidthM_ = 0.0f;
  std::vector<std::vector<std::pair<int, int>>> buckets_;  // (loop, segment start sample)
  // Per bucket: the box around its segments and the widest of their roads, so that a search
  // passes over buckets that cannot hold an answer without measuring their segments.
  struct Reach {
    glm::vec2 lo{1e30f}, hi{-1e30f};
    float halfWidthM = 0.0f;
  };
  std::vector<Reach> reach_;
};

// Places the loops' paths and their height profiles in world coordinates.
std::vector<PlacedLoop> placeLoops(const WorldSpec& w);
std::shared_ptr<TerrainHeightfield> buildHeightfield(const WorldSpec& w, const std::vector<PlacedLoop>& loops,
                                                     const RoadIndex& index);
std::shared_ptr<MeshData> buildTerrainMesh(const WorldSpec& w, const TerrainHeightfield& hf, const RoadIndex& index);

}  // namespace dr

#pragma once
// The content of one world as its data file states it: terrain, road loops, props and the
// eight routes (two groups of four variants). Lengths in metres, positions in the world's own
// frame (x, z) before the world's origin is added.
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "scenes/data_node.h"

namespace dr {

// Bad or missing world data: names the file and the place in it.
using WorldDataError = DataFileError;

struct NoiseOctave {
  float wavelengthM = 100.0f;
  float amplitudeM = 1.0f;
};

struct TerrainDef {
  float minX = 0, minZ = 0, sizeX = 0, sizeZ = 0;
  float cellM = 5.0f;
  uint32_t seed = 1;
  float baseHeightM = 0.0f;
  std::vector<NoiseOctave> octaves;
  float vergeM = 3.0f;    // flat shoulder either side of a road, beyond its edge
  float blendM = 18.0f;   // from the shoulder out, the ground eases back to its own height
  int chunkCells = 32;    // cells per side of one culling chunk
  std::string material = "terrain_grass";
  glm::vec4 tint{1.0f};
  glm::vec4 nearRoadTint{1.0f};  // the worn ground beside the roads
};

struct SurfaceSection {
  float from = 0, to = 1;  // fractions of the loop's length in its own (forward) direction
  std::string material;
};

struct LoopDef {
  std::string id;
  float widthM = 12.0f;
  std::vector<glm::vec2> points;  // closed Catmull-Rom control points
  std::vector<float> heightsM;    // empty: the road follows the smoothed ground
  float profileSmoothingM = 80.0f;
  std::string surface = "road_asphalt";
  std::vector<SurfaceSection> sections;
};

struct PropDef {
  std::string mesh;
  glm::vec2 xz{0.0f};
  float yawDeg = 0.0f;
  glm::vec3 scale{1.0f};
  glm::vec4 color{1.0f};
};

// Props by rule: a row along a loop, or a scatter over a region away from every road.
struct PropRule {
  enum class Kind { Along, Scatter } kind = Kind::Scatter;
  std::vector<std::string> meshes;
  std::vector<glm::vec4> colors{glm::vec4(1.0f)};
  glm::vec3 scaleMin{1.0f}, scaleMax{1.0f};
  // Along.
  std::string loop;
  float spacingM = 40.0f;
  float offsetM = 3.0f;  // from the road edge outwards
  enum class Side { Left, Right, Both, Alternate } side = Side::Both;
  float from = 0.0f, to = 1.0f;
  bool alignToRoad = true;
  // Scatter.
  int count = 0;
  glm::vec4 region{0.0f};  // minX, minZ, maxX, maxZ
  float clearanceM = 6.0f;  // from any road edge to the prop's centre
  float minSpacingM = 6.0f;
  float yawStepDeg = 0.0f;  // 0: any yaw; 90: square to the axes, as city blocks are
  uint32_t seed = 1;
};

struct CoinCluster {
  float at = 0.0f;  // fraction of the lap from the finish, in driving direction
  int count = 5;
  float spacingM = 4.0f;
  float lateralM = 0.0f;  // + to the right of the driving direction
};

struct GridSlot {
  float aheadM = 10.0f;  // ahead of the finish line
  float lateralM = 0.0f;
};

struct GridDef {
  GridSlot player;
  std::array<GridSlot, 4> ai;
};

struct RouteDef {
  std::string loop;
  bool reverse = false;
  float startFraction = 0.0f;  // where on the loop (forward fraction) the finish line stands
  std::vector<float> checkpoints;  // fractions of the lap from the finish
  std::vector<CoinCluster> coins;
  GridDef grid;
  float waypointSpacingM = 25.0f;
};

struct WorldDef {
  std::string name;
  glm::vec3 originWS{0.0f};
  TerrainDef terrain;
  std::vector<LoopDef> loops;
  std::vector<PropRule> rules;
  std::vector<PropDef> placements;
  std::array<RouteDef, 4> forward;
  std::array<RouteDef, 4> backward;
  glm::vec3 sunDirection{-0.4f, -1.0f, -0.3f};
  uint64_t textHash = 0;  // of the text it was read from: what a baked terrain says it came from
};

// Parses and checks a world file; throws WorldDataError naming the file and the field.
WorldDef parseWorldDef(const std::string& text, const std::string& sourceName);
WorldDef loadWorldDef(const std::string& path);
// worlds/<name>.json in the asset folder
std::string worldFilePath(const std::string& name);

}  // namespace dr

#pragma once
// A small world for the view's own tests: rolling terrain in chunks, a road ribbon, props of
// every procedural kind, a camera, and a canvas with a label and a button at known places.
#include <memory>

#include <glm/glm.hpp>

#include "engine/render.h"
#include "engine/scene.h"

namespace dr::test {

struct DemoOptions {
  int terrainCells = 160;  // per side, 1.5 m each; two triangles a cell
  bool night = false;
  bool ui = true;
};

// Where the demo's button sits, in reference pixels.
inline constexpr glm::vec2 kDemoButtonPos{900.0f, 560.0f};
inline constexpr glm::vec2 kDemoButtonSize{300.0f, 110.0f};

std::shared_ptr<MeshData> makeTerrain(int cells, float cellM, int chunkCells);
void buildDemoScene(Scene& s, const DemoOptions& o);

}  // namespace dr::test

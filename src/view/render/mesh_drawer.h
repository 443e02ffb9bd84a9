#pragma once
// Draw calls for meshes and the frame's draw items, culled against the view and counted: a big
// mesh goes out by its ground tiles in view, nearest first, each stretch lit by the same street
// lights as one multi-draw.
#include <glm/glm.hpp>

#include <vector>

#include "view/render/draw_list.h"
#include "view/render/frustum.h"
#include "view/render/gl_dialect.h"
#include "view/render/gpu_mesh.h"
#include "view/render/point_lights.h"

namespace dr {

class FrameLights;

struct RenderStats {
  int drawCalls = 0;
  long triangles = 0;
  int objectsCulled = 0;
  int chunksCulled = 0;
};

// Where the bound program takes a draw item's own values.
struct ItemUniforms {
  GLint model, tint, texOffset;
};

// What the frame is seen from, for culling.
struct CullView {
  const Frustum* frustum;  // nullptr: no frustum test
  glm::vec3 camPos;
  float drawDistanceM;
  // With a `split`, only what touches it is drawn (`insideSplit`), or only what does not: the
  // two halves of a pass drawn with different programs.
  const Frustum* split = nullptr;
  bool insideSplit = true;
  // With `reach`, only what its street lights reach is drawn (`reached`), or only what they do
  // not: the halves of a pass drawn with and without the lights' pools.
  const FrameLights* reach = nullptr;
  bool reached = true;
  // Ground tiles beyond this go out through every second grid line, beyond twice it through
  // every fourth (0: all in full).
  float groundDetailM = 0.0f;
  // Items with a far form draw it beyond this (0: never).
  float farFormsM = 0.0f;
  bool keeps(const glm::vec3& c, float r) const {
    return (!split || split->sphereVisible(c, r) == insideSplit) && (!reach || (reach->pick(c, r).count > 0) == reached);
  }
};

class MeshDrawer {
public:
  explicit MeshDrawer(GlDialect dialect) : dialect_(dialect) {}

  // `handOverTriangles`: flush every so many triangles, 0 never.
  void beginFrame(long handOverTriangles) {
    stats_ = {};
    handOverTriangles_ = handOverTriangles;
    handedOver_ = 0;
  }
  const RenderStats& stats() const { return stats_; }

  // `m` under `model` (set on the program already). `lights` (may be inactive) lights each tile.
  void drawMesh(const GpuMesh& m, const glm::mat4& model, const CullView& view, FrameLights* lights);
  // Items in view, each with its own texture on unit 0 and its values set through `u`; the back
  // faces of the one-sided ones culled (counter-clockwise in front).
  void drawItems(const std::vector<DrawItem>& items, const ItemUniforms& u, const CullView& view, FrameLights& lights);
  // `count` indices of the bound element buffer of `vao`.
  void drawIndexed(GLuint vao, GLsizei count);

private:
  struct TileRun {
    uint32_t first, count;
    LightPick pick;
    float distance;
  };

  void handOver();

  GlDialect dialect_;
  RenderStats stats_;
  long handOverTriangles_ = 0;
  long handedOver_ = 0;  // the triangle count at the last flush
  std::vector<TileRun> tileRuns_;
  std::vector<GLsizei> multiCounts_;
  std::vector<const void*> multiFirsts_;
};

}  // namespace dr

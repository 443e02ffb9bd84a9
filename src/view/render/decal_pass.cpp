/*
 * Draws skid marks, then blobs, under one shared set-up of blending, depth offset and decal
 * program. Only the polygon offset is switched off at the end: blending stays on and depth writes
 * stay off when control returns to the caller.
 */
#include "view/render/decal_pass.h"

#include <glm/gtc/type_ptr.hpp>

#include "view/render/skid_marks.h"

namespace dr {

void drawGroundDecals(const SkidMarks& skids, const std::vector<glm::mat4>& blobs, const GpuMesh& blob,
                      ShadowKind shadows, SurfacePassContext& c) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Decals still test against the scene's depth but write none, so overlapping ones blend instead
  // of hiding each other.
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -2.0f);
  const ItemUniforms& u = c.programs.use(SurfaceMode::Decal, c.lights);
  const glm::mat4 identity(1.0f);
  const glm::vec4 white(1.0f);
  glUniform2f(u.texOffset, 0.0f, 0.0f);
  if (skids.indexCount()) {
    // Skid vertices are drawn with no model transform, so they must already be in world space.
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(identity));
    glUniform4fv(u.tint, 1, glm::value_ptr(white));
    c.drawer.drawIndexed(skids.vao(), skids.indexCount());
  }
  if (shadows != ShadowKind::None) {
    // A softer contact blob under mapped shadows.
    const glm::vec4 shade(1.0f, 1.0f, 1.0f, shadows == ShadowKind::Map ? 0.45f : 1.0f);
    glUniform4fv(u.tint, 1, glm::value_ptr(shade));
    for (const glm::mat4& b : blobs) {
      if (glm::length(glm::vec3(b[3]) - c.view.camPos) > c.view.drawDistanceM) continue;
      glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(b));
      c.drawer.drawMesh(blob, b, c.view, &c.lights);
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace dr

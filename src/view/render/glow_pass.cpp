/*
 * Adds light over the finished scene by summing colours, then switches blending off, depth writes
 * on and unbinds what it used.
 */
#include "view/render/glow_pass.h"

#include <glm/gtc/type_ptr.hpp>

namespace dr {

void drawGlows(const std::vector<DrawItem>& glows, bool night, const std::vector<glm::mat4>& flames,
               const GpuMesh& flame, SurfacePassContext& c) {
  glEnable(GL_BLEND);
  // Sums come out the same in any order, and without depth writes one glow cannot hide another
  // behind it.
  glDepthMask(GL_FALSE);
  glBlendFunc(GL_ONE, GL_ONE);
  const ItemUniforms& u = c.programs.use(SurfaceMode::Glow, c.lights);
  if (night) c.drawer.drawItems(glows, u, c.view, c.lights);
  const glm::vec4 flameTint(1.0f, 1.0f, 1.0f, 1.6f);
  glUniform4fv(u.tint, 1, glm::value_ptr(flameTint));
  for (const glm::mat4& f : flames) {
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(f));
    c.drawer.drawMesh(flame, f, c.view, &c.lights);
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace dr

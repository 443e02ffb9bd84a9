#include "view/render/lit_scene_pass.h"

#include <algorithm>

namespace dr {

void beginLitScene(GLuint shadowMap) {
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap);
  glActiveTexture(GL_TEXTURE0);
}

void drawLitScene(std::vector<DrawItem>& opaque, GLuint shadowMap, const glm::mat4& lightViewProj,
                  SurfacePassContext& c) {
  beginLitScene(shadowMap);
  // Near props first and the ground last, so the software rasteriser's early depth test throws
  // away the ground hidden under them; roads go before the terrain they lie on.
  const glm::vec3 camPos = c.view.camPos;
  for (DrawItem& it : opaque) {
    glm::vec3 centre = glm::vec3(it.model * glm::vec4((it.mesh->boundsMin + it.mesh->boundsMax) * 0.5f, 1.0f));
    // Baked props after the loose ones (they are sorted by tile, not distance), before the ground.
    float order = static_cast<float>(&it - opaque.data());
    it.sortKey = it.batch ? 1e11f - order : it.chunked ? 1e12f - order : glm::dot(centre - camPos, centre - camPos);
  }
  std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) { return a.sortKey < b.sortKey; });
  if (!shadowMap) {
    c.drawer.drawItems(opaque, c.programs.use(SurfaceMode::Lit, c.lights), c.view, c.lights);
    return;
  }
  // The map covers a square around the rider; every pixel of the shadowed program pays for the
  // lookup, so what lies wholly outside the square is drawn without it, lit just the same.
  const Frustum map = Frustum::fromViewProj(lightViewProj);
  CullView part = c.view;
  part.split = &map;
  for (bool inside : {true, false}) {
    part.insideSplit = inside;
    const ItemUniforms& u = c.programs.use(inside ? SurfaceMode::LitShadowed : SurfaceMode::Lit, c.lights);
    c.drawer.drawItems(opaque, u, part, c.lights);
  }
}

}  // namespace dr

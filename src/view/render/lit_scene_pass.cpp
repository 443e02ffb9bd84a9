#include "view/render/lit_scene_pass.h"

#include <algorithm>

namespace dr {

void sortForDrawing(std::vector<DrawItem>& opaque, const glm::vec3& camPos) {
  for (DrawItem& it : opaque) {
    glm::vec3 centre = glm::vec3(it.model * glm::vec4((it.mesh->boundsMin + it.mesh->boundsMax) * 0.5f, 1.0f));
    // Each group has a key of its own: a list position added to a large offset would be lost to
    // float rounding, and the terrain would be shaded under the roads before they cover it.
    float order = static_cast<float>(&it - opaque.data());
    it.sortKey = it.chunked ? -order : glm::dot(centre - camPos, centre - camPos);
  }
  // Baked props after the loose ones (they are sorted by tile, not distance), before the ground.
  auto group = [](const DrawItem& it) { return it.batch ? 1 : it.chunked ? 2 : 0; };
  std::sort(opaque.begin(), opaque.end(), [&](const DrawItem& a, const DrawItem& b) {
    return group(a) != group(b) ? group(a) < group(b) : a.sortKey < b.sortKey;
  });
}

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

namespace {

// What the street lights reach is drawn first, with their pools; the rest without, as a frame
// without lights is. By day the nitro's glow lights a few draws around the rider, and every
// vertex (or pixel) of the frame would pay for the pools otherwise.
void drawLitPart(std::vector<DrawItem>& opaque, SurfaceMode mode, CullView part, SurfacePassContext& c) {
  if (c.lights.count() == 0) {
    c.drawer.drawItems(opaque, c.programs.use(mode, c.lights), part, c.lights);
    return;
  }
  part.reach = &c.lights;
  for (bool reached : {true, false}) {
    part.reached = reached;
    c.drawer.drawItems(opaque, c.programs.use(mode, c.lights, reached), part, c.lights);
  }
}

}  // namespace

void drawLitScene(std::vector<DrawItem>& opaque, GLuint shadowMap, const glm::mat4& lightViewProj,
                  SurfacePassContext& c) {
  beginLitScene(shadowMap);
  sortForDrawing(opaque, c.view.camPos);
  if (!shadowMap) {
    drawLitPart(opaque, SurfaceMode::Lit, c.view, c);
    return;
  }
  // The map covers a square around the rider; every pixel of the shadowed program pays for the
  // lookup, so what lies wholly outside the square is drawn without it, lit just the same.
  const Frustum map = Frustum::fromViewProj(lightViewProj);
  CullView part = c.view;
  part.split = &map;
  for (bool inside : {true, false}) {
    part.insideSplit = inside;
    drawLitPart(opaque, inside ? SurfaceMode::LitShadowed : SurfaceMode::Lit, part, c);
  }
}

}  // namespace dr

#pragma once
// The sun's shadow map: the casters' depth in a tight square around the rider, ahead of the
// camera. The near shadows are the ones anyone sees, and fewer casters fit in it; beyond it the
// contact blobs carry on.
#include <glm/glm.hpp>

#include <vector>

#include "view/render/draw_list.h"
#include "view/render/gl_dialect.h"

namespace dr {

class MeshDrawer;
class ShaderLibrary;

class ShadowPass {
public:
  // The depth program is built when a level first draws a map: the lower ones never do.
  void init(const ShaderLibrary& shaders, GlDialect dialect);
  void shutdown();

  // Draws the casters among `items` into a map of `mapSize` texels a side; returns the light's
  // view-projection the lit pass looks the map up with.
  glm::mat4 draw(const std::vector<DrawItem>& items, const glm::vec3& camPos, const glm::vec3& camFwd,
                 const glm::vec3& sunDir, int mapSize, MeshDrawer& drawer);
  GLuint map() const { return texture_; }
  // Lets the map go (megabytes at the higher levels) while the quality draws none.
  void releaseMap();

private:
  void ensureMap(int size);
  bool ensureProgram();

  const ShaderLibrary* shaders_ = nullptr;
  bool programTried_ = false;  // a program that failed is not built again every frame
  GlDialect dialect_ = kGlDialect;
  GLuint program_ = 0, fbo_ = 0, texture_ = 0;
  GLint model_ = -1, viewProj_ = -1;
  int size_ = 0;
};

}  // namespace dr

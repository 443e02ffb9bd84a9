#pragma once
// The scene is drawn offscreen at the quality's resolution; this pass owns that target and
// brings it to the window's, smoothing edges with FXAA on the way where the level asks for it.
#include <glm/glm.hpp>

#include "view/render/gl_dialect.h"

namespace dr {

class ShaderLibrary;

// The offscreen scene's size for a window's `targetSize` drawn at `resolutionScale`.
glm::ivec2 sceneSize(glm::ivec2 targetSize, float resolutionScale);

class PostPass {
public:
  // FXAA's program is built when a level first asks for it: the lower ones never do.
  bool init(const ShaderLibrary& shaders, GlDialect dialect);
  void shutdown();

  // Binds the offscreen target at `size` and clears its depth, and its colour unless the sky
  // will paint every pixel the scene leaves uncovered (`skyPaints`): then last frame's pixels,
  // its glows among them, are all painted over.
  void beginScene(glm::ivec2 size, bool skyPaints);
  // Scales the scene up to `target` (`targetSize`), through FXAA or a plain filtered copy.
  void finish(bool fxaa, GLuint target, glm::ivec2 targetSize);

private:
  void ensureTarget(glm::ivec2 size);
  bool ensureFxaa();

  GlDialect dialect_ = kGlDialect;
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  glm::ivec2 size_{0};
  GLuint fxaa_ = 0, copy_ = 0;
  GLint fxaaTexel_ = -1;
  const ShaderLibrary* shaders_ = nullptr;
  bool fxaaTried_ = false;  // a program that failed is not built again every frame
  GLuint emptyVao_ = 0;
};

}  // namespace dr

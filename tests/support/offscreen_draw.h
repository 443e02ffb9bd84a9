#pragma once
// Draws a scene with a renderer of the test's own into a framebuffer of its own, on the GL
// context that is current (a View's).
#include <cstdint>
#include <vector>

#include "engine/scene.h"
#include "view/renderer.h"

namespace dr::test {

// The RGBA pixels `draw` leaves in a framebuffer of its own, `size` large and bound while it runs.
template <class Draw> std::vector<uint8_t> pixelsOf(glm::ivec2 size, Draw&& draw) {
  GLuint tex = 0, fbo = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  draw(fbo);
  std::vector<uint8_t> rgba(static_cast<std::size_t>(size.x) * size.y * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &tex);
  return rgba;
}

// Pixels of the last of `frames` frames `r` draws of `scene`, at a fixed time. From the second
// frame on, static props come from their batches.
inline std::vector<uint8_t> drawOffscreen(SceneRenderer& r, Scene& scene, int quality, glm::ivec2 size,
                                          int frames = 2) {
  return pixelsOf(size, [&](GLuint fbo) {
    for (int i = 0; i < frames; ++i) r.render(scene, quality, size, fbo, 1.0f);
  });
}

}  // namespace dr::test

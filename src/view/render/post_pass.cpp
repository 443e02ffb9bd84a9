/*
 * Draws the scene into an offscreen colour and depth target and then stretches it over the final
 * one. A frame calls beginScene, draws, and calls finish, which reads the colour texture and the
 * size that beginScene left. init must have succeeded first, since it builds the copy program that
 * finish falls back on.
 */
#include "view/render/post_pass.h"

#include "engine/log.h"
#include "view/render/shader_library.h"

namespace dr {

// Adding a half before the cut to integers rounds to nearest: 1281x720 at 0.5 becomes 641x360. The
// floor of 1 keeps a tiny or zero-sized window from asking for an empty target.
glm::ivec2 sceneSize(glm::ivec2 targetSize, float resolutionScale) {
  return glm::max(glm::ivec2(1), glm::ivec2(glm::vec2(targetSize) * resolutionScale + 0.5f));
}

bool PostPass::init(const ShaderLibrary& shaders, GlDialect dialect) {
  shaders_ = &shaders;
  dialect_ = dialect;
  copy_ = shaders.build("copy", {"fullscreen.vert"}, {"copy.frag"}, "#define RECTANGLE\n");
  if (!copy_) return false;
  glUseProgram(copy_);
  // A sampler's unit is stored in the program, so setting it once here serves each later finish,
  // which binds the scene on unit 0.
  glUniform1i(glGetUniformLocation(copy_, "uScene"), 0);
  glUseProgram(0);
  // The final draw takes no vertex attributes, but a core profile still refuses to draw without a
  // vertex array bound.
  glGenVertexArrays(1, &emptyVao_);
  return true;
}

bool PostPass::ensureFxaa() {
  if (!fxaaTried_) {
    fxaaTried_ = true;
    fxaa_ = shaders_->build("fxaa", {"fullscreen.vert"}, {"fxaa.frag"});
    if (fxaa_) {
      fxaaTexel_ = glGetUniformLocation(fxaa_, "uTexel");
      glUseProgram(fxaa_);
      glUniform1i(glGetUniformLocation(fxaa_, "uScene"), 0);
    }
  }
  return fxaa_ != 0;
}

void PostPass::shutdown() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (color_) glDeleteTextures(1, &color_);
  if (fxaa_) glDeleteProgram(fxaa_);
  if (copy_) glDeleteProgram(copy_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  fbo_ = depth_ = color_ = fxaa_ = copy_ = emptyVao_ = 0;
  fxaaTried_ = false;
  // Forgetting the size makes the next ensureTarget create everything again instead of returning
  // early.
  size_ = glm::ivec2(0);
}

void PostPass::ensureTarget(glm::ivec2 size) {
  // Storage is allocated again only when the size changes; the same GL names are kept through a
  // resize.
  if (size == size_) return;
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &color_);
    glGenRenderbuffers(1, &depth_);
  }
  glBindTexture(GL_TEXTURE_2D, color_);
  allocateColorTarget(dialect_, size.x, size.y, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::error("view: the scene framebuffer ({}x{}) is incomplete", size.x, size.y);
  // Recorded even when the framebuffer is incomplete, so the error is logged once for a size and
  // not every frame.
  size_ = size;
}

void PostPass::beginScene(glm::ivec2 size, bool skyPaints) {
  ensureTarget(size);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size.x, size.y);
  // A clear obeys the scissor box and the depth mask, so state left by earlier drawing could
  // otherwise leave part of the target, or all of its depth, uncleared.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(skyPaints ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void PostPass::finish(bool fxaa, GLuint target, glm::ivec2 targetSize) {
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, targetSize.x, targetSize.y);
  glDisable(GL_DEPTH_TEST);
  // Without its program (the failure is logged) the scene is copied unsmoothed.
  fxaa = fxaa && ensureFxaa();
  glUseProgram(fxaa ? fxaa_ : copy_);
  // The step is one pixel of the offscreen scene, not of the window: a scene 1280 wide gives
  // 1/1280 whatever the target's width.
  if (fxaa) glUniform2f(fxaaTexel_, 1.0f / static_cast<float>(size_.x), 1.0f / static_cast<float>(size_.y));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  glBindVertexArray(emptyVao_);
  if (fxaa) {
    glDrawArrays(GL_TRIANGLES, 0, 3);
  } else {
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    // Handed to the rasteriser before the UI is drawn over it: a software rasteriser takes its
    // fast path only in screen tiles that hold the rectangle alone.
    glFlush();
  }
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
}

}  // namespace dr

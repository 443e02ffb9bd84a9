/*
 * Gives each GL step that differs between desktop and ES the form its dialect takes. The desktop
 * branches are compiled out under DR_GLES, where their calls do not exist, and the ES form follows
 * as the fallthrough. The context is requested before the window and checked once current; the
 * drawing and storage helpers then act on whatever is bound.
 */
#include "view/render/gl_dialect.h"

#include <SDL_video.h>

namespace dr {

void requestGlContext(GlDialect d) {
  const bool es = d == GlDialect::Es30;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
}

bool glContextUsable(GlDialect d) {
#ifndef DR_GLES
  // epoxy reports major times ten plus minor, so 3.3 reads as 33.
  if (d == GlDialect::Core33) return epoxy_gl_version() >= 33;
#endif
  (void)d;
  return true;
}

std::string_view shaderHeader(GlDialect d) {
  if (d == GlDialect::Es30)
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n";
  return "#version 330 core\n";
}

void multiDrawTriangles(GlDialect d, const GLsizei* counts, const void* const* firsts, GLsizei n) {
#ifndef DR_GLES
  if (d == GlDialect::Core33) {
    glMultiDrawElements(GL_TRIANGLES, counts, GL_UNSIGNED_INT, firsts, n);
    return;
  }
#endif
  (void)d;
  for (GLsizei i = 0; i < n; ++i) glDrawElements(GL_TRIANGLES, counts[i], GL_UNSIGNED_INT, firsts[i]);
}

void drawDepthOnly(GlDialect d) {
#ifndef DR_GLES
  if (d == GlDialect::Core33) {
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    return;
  }
#endif
  (void)d;
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
}

namespace {

// These textures have one level only. GL's default minifying filter expects mipmaps and would
// leave them incomplete, so the filter must be set.
void sampleClamped(GLint filter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

void allocateColorTarget(GlDialect d, GLsizei width, GLsizei height, GLint filter) {
  sampleClamped(filter);
#ifndef DR_GLES
  if (d == GlDialect::Core33) {
    // Unsized, so that the driver keeps the order it is handed.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    return;
  }
#endif
  (void)d;
  // The null pointer reserves storage without filling it; the contents are undefined until
  // something is drawn or cleared there.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

bool programBinariesOffered(GlDialect d) {
#ifndef DR_GLES
  // Core in 4.1 and ES 3.0; a 3.3 driver has it only as an extension.
  if (d == GlDialect::Core33 && epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_get_program_binary"))
    return false;
#endif
  (void)d;
  // Starts at 0 because a failed query leaves it untouched. A driver may have the call yet offer
  // no formats, which counts as not offered.
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  return formats > 0;
}

}  // namespace dr

#pragma once
// The one place where the renderer meets what OpenGL ES 3.0 / WebGL2 lacks next to OpenGL 3.3
// core: the shaders' first lines, and each missing call with the form it takes there. Every
// renderer file gets GL through this header; a build for ES defines DR_GLES and opens an ES
// context, and nothing else in the renderer changes.
#ifdef DR_GLES
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string_view>

namespace dr {

enum class GlDialect { Core33, Es30 };

#ifdef DR_GLES
inline constexpr GlDialect kGlDialect = GlDialect::Es30;
#else
inline constexpr GlDialect kGlDialect = GlDialect::Core33;
#endif

// Asks SDL for this dialect's context; call before the window is made.
void requestGlContext(GlDialect d);
// The context made current holds the dialect's version (on ES, SDL made it or failed).
bool glContextUsable(GlDialect d);

// The version line, and on ES the precisions it has no default for, ahead of every shader.
std::string_view shaderHeader(GlDialect d);

// Triangles from several ranges of the bound element buffer (32-bit indices; `firsts` are byte
// offsets). ES has no multi-draw: there it is one draw per range.
void multiDrawTriangles(GlDialect d, const GLsizei* counts, const void* const* firsts, GLsizei n);

// The bound framebuffer writes depth only. ES has no glDrawBuffer, only its list form.
void drawDepthOnly(GlDialect d);

// Storage for the bound 2D texture as a colour target of `width` x `height`, read back with
// `filter` (GL_LINEAR or GL_NEAREST) and clamped at its edges. On desktop GL it is kept in the
// window's own byte order (BGRA), in which a software rasteriser scales it onto the window
// through its fast path for textured rectangles; ES has no BGRA textures.
void allocateColorTarget(GlDialect d, GLsizei width, GLsizei height, GLint filter);

// Whether the driver hands linked programs back and takes them again (glGetProgramBinary). Needs
// the GL context. WebGL offers no binary form at all, so there it is always false.
bool programBinariesOffered(GlDialect d);

}  // namespace dr

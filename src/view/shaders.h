#pragma once
// The renderer's GLSL programs (kept in C++ strings so the binary needs no asset lookup) and the
// compile-and-link helper. Every function here needs a current GL context.
#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace dr {

struct ShaderSources {
  std::string vertex;
  std::string fragment;
};

// The software rasteriser runs both sides of a branch, so each look is its own program rather
// than a uniform switch.
enum class SurfaceMode { Lit, LitShadowed, Glow, Decal };

// Where the street lights' pools are worked out: night scenes only pay for them, and per pixel
// only at the quality levels that can afford it.
enum class PointLighting { Off = 0, PerVertex = 1, PerPixel = 2 };

// Lit surfaces (terrain, props, vehicles), additive glows and ground decals.
ShaderSources surfaceShader(SurfaceMode mode, PointLighting lights);
// Full-screen sky: gradient, sun and clouds by day; stars and moon by night.
ShaderSources skyShader(bool night);
// Depth only, for the sun's shadow map.
ShaderSources depthShader();
// Edge smoothing of the finished scene while it is scaled to the window.
ShaderSources fxaaShader();

// Returns 0 and logs the compiler's message on failure.
GLuint buildProgram(const ShaderSources& src, std::string_view label);

}  // namespace dr

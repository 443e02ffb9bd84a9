#pragma once
// The programs that shade surfaces: lit (with or without the shadow map) in three forms of
// street lighting, additive glow and ground decal. The frame's camera, sun, sky and fog
// go to a program when it is put to use.
#include <glm/glm.hpp>

#include <array>

#include "view/render/mesh_drawer.h"
#include "view/render/point_lights.h"
#include "view/quality.h"

namespace dr {

class ShaderLibrary;

// The software rasteriser runs both sides of a branch, so each look is its own program rather
// than a uniform switch.
enum class SurfaceMode { Lit, LitShadowed, Glow, Decal };

// Where the street lights' pools are worked out: night scenes (and the nitro's glow) only pay
// for them, and per pixel only at the quality levels that can afford it. Glows and decals are
// never lit by them and have only the first form.
enum class PointLighting { Off = 0, PerVertex = 1, PerPixel = 2 };

// What every surface program of a frame shares.
struct SurfaceFrame {
  glm::mat4 viewProj{1.0f}, lightViewProj{1.0f};
  glm::vec3 sunDir{0.0f}, sunColor{0.0f}, skyAmbient{0.0f}, groundAmbient{0.0f}, fogColor{0.0f}, camPos{0.0f};
  float fogDensity = 0.0f;
  float nightGlow = 0.0f;
  PointLighting lighting = PointLighting::Off;
};

class SurfacePrograms {
public:
  // Makes the programs that frames at `quality` use and that are not made yet. The others wait
  // for a level that needs them: each costs the software rasteriser its compiling and about
  // half a megabyte kept. False when one does not build.
  bool provide(const ShaderLibrary& shaders, const QualitySettings& quality);
  // Makes one mode's program in one form of street lighting, if not made yet.
  bool make(const ShaderLibrary& shaders, SurfaceMode mode, PointLighting lighting);
  void shutdown();

  void beginFrame(const SurfaceFrame& frame) { frame_ = frame; }
  // Binds the mode's program with the frame's values; `lights` shade with it in the lit modes,
  // unless `pools` is false. Returns where the program takes each draw's own values.
  const ItemUniforms& use(SurfaceMode mode, FrameLights& lights, bool pools = true);

private:
  struct Program {
    GLuint id = 0;
    ItemUniforms item{};
    FrameLights::Uniforms points{};
    GLint viewProj, lightViewProj, sunDir, sunColor, skyAmbient, groundAmbient, fogColor, fogDensity, camPos,
        nightGlow;
  };
  // By SurfaceMode, then by PointLighting; an id of 0 is not made yet.
  std::array<Program, 12> programs_{};
  SurfaceFrame frame_;
};

}  // namespace dr

namespace dr {

// What the surface passes of a frame share.
struct SurfacePassContext {
  SurfacePrograms& programs;
  FrameLights& lights;
  MeshDrawer& drawer;
  CullView view;
};

}  // namespace dr

/*
 * Builds the surface shader variants on demand and binds them with the current frame's values.
 * Programs sit in one array slot per mode and lighting form; `provide` fills the slots a quality
 * level needs through `make`, and `use` picks one. `beginFrame` has to store the frame before
 * `use`, which sends those values on. A slot not yet made has id 0, so `provide` must cover the
 * frame's lighting form first.
 */
#include "view/render/surface_programs.h"

#include <glm/gtc/type_ptr.hpp>

#include <string>

#include "view/render/shader_library.h"

namespace dr {
namespace {

bool litMode(SurfaceMode mode) { return mode == SurfaceMode::Lit || mode == SurfaceMode::LitShadowed; }

}  // namespace

bool SurfacePrograms::provide(const ShaderLibrary& shaders, const QualitySettings& quality) {
  // The lit pass shades with the shadow map what the level's map reaches, and without it the rest.
  const bool mapped = quality.shadows == ShadowKind::Map;
  const PointLighting pools = quality.pixelLights ? PointLighting::PerPixel : PointLighting::PerVertex;
  for (SurfaceMode mode : {SurfaceMode::Lit, SurfaceMode::LitShadowed, SurfaceMode::Glow, SurfaceMode::Decal}) {
    if (mode == SurfaceMode::LitShadowed && !mapped) continue;
    // Lit modes get the Off form as well as the pooled one, because `use` falls back to it when
    // there are no lights. Programs made before a failure are kept.
    if (!make(shaders, mode, PointLighting::Off) || (litMode(mode) && !make(shaders, mode, pools))) return false;
  }
  glUseProgram(0);
  return true;
}

bool SurfacePrograms::make(const ShaderLibrary& shaders, SurfaceMode mode, PointLighting lighting) {
  if (!litMode(mode)) lighting = PointLighting::Off;
  // Four modes per lighting form: LitShadowed (1) with PerPixel (2) lands in slot 1 + 4 * 2 = 9.
  Program& p = programs_[static_cast<int>(mode) + 4 * static_cast<int>(lighting)];
  if (p.id) return true;
  // The shaders' MODE: 0 lit (with SHADOWS or not), 1 glow, 2 decal.
  const int shaderMode = mode == SurfaceMode::Glow ? 1 : mode == SurfaceMode::Decal ? 2 : 0;
  const std::string defines = "#define MODE " + std::to_string(shaderMode) + "\n#define SHADOWS " +
                              std::to_string(mode == SurfaceMode::LitShadowed ? 1 : 0) + "\n#define POINT_LIGHTS " +
                              std::to_string(static_cast<int>(lighting)) + "\n";
  p.id = shaders.build("surface", {"point_lights.glsl", "surface.vert"}, {"point_lights.glsl", "surface.frag"}, defines);
  if (!p.id) return false;
  // A uniform the variant lacks gives -1, which glUniform calls ignore, so all modes can share
  // this list.
  auto loc = [&](const char* n) { return glGetUniformLocation(p.id, n); };
  p.item = {loc("uModel"), loc("uTint"), loc("uTexOffset")};
  p.points = {loc("uPointCount"), loc("uPointPosRange"), loc("uPointColor")};
  p.viewProj = loc("uViewProj");
  p.lightViewProj = loc("uLightViewProj");
  p.sunDir = loc("uSunDir");
  p.sunColor = loc("uSunColor");
  p.skyAmbient = loc("uSkyAmbient");
  p.groundAmbient = loc("uGroundAmbient");
  p.fogColor = loc("uFogColor");
  p.fogDensity = loc("uFogDensity");
  p.camPos = loc("uCamPos");
  p.nightGlow = loc("uNightGlow");
  // Sampler units are stored in the program, so setting them once here is enough, but it must be
  // bound first.
  glUseProgram(p.id);
  glUniform1i(loc("uTex"), 0);
  glUniform1i(loc("uShadowMap"), 1);
  return true;
}

void SurfacePrograms::shutdown() {
  for (Program& p : programs_) {
    if (p.id) glDeleteProgram(p.id);
    // Clearing the id lets `make` build the program again.
    p = Program{};
  }
}

// The returned reference points into `programs_`, so its locations are stale after `shutdown`.
const ItemUniforms& SurfacePrograms::use(SurfaceMode mode, FrameLights& lights, bool pools) {
  pools = pools && litMode(mode) && lights.count() > 0;
  const PointLighting lighting = pools ? frame_.lighting : PointLighting::Off;
  const Program& p = programs_[static_cast<int>(mode) + 4 * static_cast<int>(lighting)];
  glUseProgram(p.id);
  // Uniform values belong to each program, so they are sent again on every switch.
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(frame_.viewProj));
  glUniformMatrix4fv(p.lightViewProj, 1, GL_FALSE, glm::value_ptr(frame_.lightViewProj));
  glUniform3fv(p.sunDir, 1, glm::value_ptr(frame_.sunDir));
  glUniform3fv(p.sunColor, 1, glm::value_ptr(frame_.sunColor));
  glUniform3fv(p.skyAmbient, 1, glm::value_ptr(frame_.skyAmbient));
  glUniform3fv(p.groundAmbient, 1, glm::value_ptr(frame_.groundAmbient));
  glUniform3fv(p.fogColor, 1, glm::value_ptr(frame_.fogColor));
  glUniform1f(p.fogDensity, frame_.fogDensity);
  glUniform3fv(p.camPos, 1, glm::value_ptr(frame_.camPos));
  glUniform1f(p.nightGlow, frame_.nightGlow);
  lights.useProgram(pools ? &p.points : nullptr);
  glUniform1i(p.points.count, 0);
  return p.item;
}

}  // namespace dr

#include "view/render/sky_pass.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

#include "engine/render.h"
#include "view/render/shader_library.h"

namespace dr {

float skyFloorNdc(const glm::mat4& invViewProj, const glm::vec3& sunDir, bool night) {
  // sky.frag blends the horizon into the fog down to an eighth below it; the sun's wide glow
  // (0.25 s^12) is under half a colour step where s < 0.667, the moon's (0.14 s^60) where s < 0.93.
  // A ray that far under the horizon is that far from a sun at its height, so the band needs no
  // test against the sun's direction.
  const float glowGoneCos = night ? 0.93f : 0.667f;
  const float sunHeight = std::asin(std::clamp(glm::normalize(sunDir).y, -1.0f, 1.0f));
  const float dip = std::max(std::asin(0.125f), std::acos(glowGoneCos) - sunHeight);
  if (dip >= 1.5f) return -1.0f;
  const float under = -std::sin(dip);
  auto fogOnly = [&](float x, float y) {
    const glm::vec4 far = invViewProj * glm::vec4(x, y, 1.0f, 1.0f);
    const glm::vec4 near = invViewProj * glm::vec4(x, y, -1.0f, 1.0f);
    const glm::vec3 ray = glm::vec3(far) / far.w - glm::vec3(near) / near.w;
    return ray.y < under * glm::length(ray);
  };
  // The rays that far down form a cone, which the screen cuts in a convex shape: a band whose four
  // corners lie in it lies in it whole. Each side edge meets the shape in one stretch from the
  // bottom up, found by halving.
  float floor = 1.0f;
  for (float x : {-1.0f, 1.0f}) {
    if (!fogOnly(x, -1.0f)) return -1.0f;
    if (fogOnly(x, floor)) continue;
    float lo = -1.0f, hi = floor;
    for (int i = 0; i < 16; ++i) {
      const float mid = 0.5f * (lo + hi);
      (fogOnly(x, mid) ? lo : hi) = mid;
    }
    floor = lo;
  }
  return floor;
}

void SkyPass::init(const ShaderLibrary& shaders) {
  shaders_ = &shaders;
  glGenVertexArrays(1, &emptyVao_);
}

const SkyPass::Program* SkyPass::program(bool night) {
  Program& p = programs_[night ? 1 : 0];
  if (!p.tried) {
    p.tried = true;
    const char* defines = night ? "#define SKY\n#define NIGHT 1\n" : "#define SKY\n#define NIGHT 0\n";
    p.id = shaders_->build("sky", {"fullscreen.vert"}, {"sky.frag"}, defines);
    if (!p.id) return nullptr;
    auto loc = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.invViewProj = loc("uInvViewProj");
    p.zenith = loc("uZenith");
    p.horizon = loc("uHorizon");
    p.fogColor = loc("uFogColor");
    p.sunDir = loc("uSunDir");
    p.time = loc("uTime");
    p.floor = loc("uSkyFloor");
    glUseProgram(p.id);
    glUniform1i(loc("uClouds"), 0);
  }
  return p.id ? &p : nullptr;
}

void SkyPass::shutdown() {
  for (Program& p : programs_) {
    if (p.id) glDeleteProgram(p.id);
    p = Program{};
  }
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  emptyVao_ = 0;
}

bool SkyPass::paints(const SkyMaterial& sky) { return program(sky.night) != nullptr; }

void SkyPass::fillBelowFloor(const SkyMaterial& sky) {
  glClearColor(sky.fog.r, sky.fog.g, sky.fog.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void SkyPass::draw(const SkyMaterial& sky, const glm::mat4& viewProj, const glm::vec3& sunDir, float timeS,
                   GLuint clouds) {
  const Program* program = this->program(sky.night);
  if (!program) return;  // logged where it was built
  const Program& p = *program;
  glDepthMask(GL_FALSE);
  glUseProgram(p.id);
  glm::mat4 invVp = glm::inverse(viewProj);
  glUniformMatrix4fv(p.invViewProj, 1, GL_FALSE, glm::value_ptr(invVp));
  glUniform3fv(p.zenith, 1, glm::value_ptr(sky.zenith));
  glUniform3fv(p.horizon, 1, glm::value_ptr(sky.horizon));
  glUniform3fv(p.fogColor, 1, glm::value_ptr(sky.fog));
  glUniform3fv(p.sunDir, 1, glm::value_ptr(sunDir));
  glUniform1f(p.time, timeS);
  // Below the floor the scene covers nearly every pixel, and the software rasteriser would still
  // depth-test each of them for the sky: more than shading the few it shows costs.
  glUniform1f(p.floor, skyFloorNdc(invVp, sunDir, sky.night));
  glBindTexture(GL_TEXTURE_2D, clouds);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

}  // namespace dr

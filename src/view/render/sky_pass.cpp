#include "view/render/sky_pass.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/render.h"
#include "view/render/shader_library.h"

namespace dr {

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
  glBindTexture(GL_TEXTURE_2D, clouds);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace dr

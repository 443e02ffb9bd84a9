#include "view/render/shadow_pass.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>

#include "view/render/frustum.h"
#include "view/render/mesh_drawer.h"
#include "view/render/shader_library.h"

namespace dr {

void ShadowPass::init(const ShaderLibrary& shaders, GlDialect dialect) {
  shaders_ = &shaders;
  dialect_ = dialect;
}

bool ShadowPass::ensureProgram() {
  if (!programTried_) {
    programTried_ = true;
    program_ = shaders_->build("depth", {"depth.vert"}, {"depth.frag"});
    if (program_) {
      model_ = glGetUniformLocation(program_, "uModel");
      viewProj_ = glGetUniformLocation(program_, "uViewProj");
    }
  }
  return program_ != 0;
}

void ShadowPass::shutdown() {
  releaseMap();
  if (program_) glDeleteProgram(program_);
  program_ = 0;
  programTried_ = false;
}

void ShadowPass::releaseMap() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (texture_) glDeleteTextures(1, &texture_);
  fbo_ = texture_ = 0;
  size_ = 0;
}

void ShadowPass::ensureMap(int size) {
  if (size == size_) return;
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &texture_);
  }
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Unsigned ints, not floats: the one type both GL and ES take for a 24-bit depth texture.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a lookup returns the result of a depth test instead of the depth, and
  // linear filtering can blend the results of neighbouring texels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  drawDepthOnly(dialect_);
  glBindTexture(GL_TEXTURE_2D, 0);
  size_ = size;
}

glm::mat4 ShadowPass::draw(const std::vector<DrawItem>& items, const glm::vec3& camPos, const glm::vec3& camFwd,
                           const glm::vec3& sunDir, int mapSize, MeshDrawer& drawer) {
  ensureMap(mapSize);
  // The larger maps reach farther, at still finer texels than the 1024 one.
  float extent = mapSize > 1024 ? 40.0f : 30.0f;
  glm::vec3 centre = camPos + glm::normalize(glm::vec3(camFwd.x, 0.0f, camFwd.z) + glm::vec3(1e-4f)) * extent * 0.55f;
  glm::vec3 up = std::abs(sunDir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // The light's view turns but never slides; the square moves in whole texels, so shadow edges
  // stay put instead of crawling as the camera moves.
  glm::mat4 lv = glm::lookAt(sunDir, glm::vec3(0.0f), up);
  glm::vec3 c = glm::vec3(lv * glm::vec4(centre, 1.0f));
  float texel = 2.0f * extent / static_cast<float>(mapSize);
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  glm::mat4 lightViewProj =
      glm::ortho(c.x - extent, c.x + extent, c.y - extent, c.y + extent, -c.z - 220.0f, -c.z + 220.0f) * lv;

  // Without its program (the failure is logged) the map stays clear: nothing is shadowed.
  const bool casting = ensureProgram();
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size_, size_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(program_);
  glUniformMatrix4fv(viewProj_, 1, GL_FALSE, glm::value_ptr(lightViewProj));
  const Frustum lf = Frustum::fromViewProj(lightViewProj);
  const CullView view{&lf, glm::vec3(0.0f), 1e9f};
  for (const DrawItem& it : items) {
    if (!casting) break;
    if (!it.castShadows) continue;  // the ground receives, it does not cast
    if (it.chunked) {
      glUniformMatrix4fv(model_, 1, GL_FALSE, glm::value_ptr(it.model));
      drawer.drawMesh(*it.mesh, it.model, view, nullptr);
      continue;
    }
    glm::vec3 sc;
    float r;
    worldSphere(it.model, it.mesh->boundsMin, it.mesh->boundsMax, sc, r);
    if (!lf.sphereVisible(sc, r)) continue;
    // A shadow shows no tread: the far form casts the same outline for fewer triangles.
    const GpuMesh& caster = it.far ? *it.far : *it.mesh;
    glUniformMatrix4fv(model_, 1, GL_FALSE, glm::value_ptr(it.model));
    glBindVertexArray(caster.vao);
    glDrawElements(GL_TRIANGLES, caster.indexCount, GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  return lightViewProj;
}

}  // namespace dr

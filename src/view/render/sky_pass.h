#pragma once
// The sky after the opaque scene, at the far plane: its gradient, sun and clouds (day) or stars
// and moon (night) are worked out only for the pixels nothing covers.
#include <glm/glm.hpp>

#include <array>

#include "view/render/gl_dialect.h"

namespace dr {

struct SkyMaterial;
class ShaderLibrary;

class SkyPass {
public:
  // The day and the night skies are each built when a scene first shows one: most levels show
  // only one of them.
  void init(const ShaderLibrary& shaders);
  void shutdown();

  // Whether `sky`'s program is there (built now if this is its first scene) to paint every pixel
  // the scene leaves uncovered.
  bool paints(const SkyMaterial& sky);
  void draw(const SkyMaterial& sky, const glm::mat4& viewProj, const glm::vec3& sunDir, float timeS, GLuint clouds);

private:
  struct Program {
    GLuint id = 0;
    GLint invViewProj, zenith, horizon, fogColor, sunDir, time;
    bool tried = false;  // a program that failed is not built again every frame
  };
  const Program* program(bool night);

  const ShaderLibrary* shaders_ = nullptr;
  std::array<Program, 2> programs_{};  // day, night
  GLuint emptyVao_ = 0;
};

}  // namespace dr

#pragma once
// The sky after the opaque scene, at the far plane: its gradient, sun and clouds (day) or stars
// and moon (night) are worked out only for the pixels nothing covers.
#include <glm/glm.hpp>

#include <array>

#include "view/render/gl_dialect.h"

namespace dr {

struct SkyMaterial;
class ShaderLibrary;

// The height on the screen (normalised, -1 at the bottom) below which every ray dips so far under
// the horizon that the sky there is the fog's colour alone (`sunDir` the sun's or, at night, the
// moon's direction); -1 when no such band is in view.
float skyFloorNdc(const glm::mat4& invViewProj, const glm::vec3& sunDir, bool night);

class SkyPass {
public:
  // The day and the night skies are each built when a scene first shows one: most levels show
  // only one of them.
  void init(const ShaderLibrary& shaders);
  void shutdown();

  // Whether `sky`'s program is there (built now if this is its first scene) to paint every pixel
  // the scene leaves uncovered.
  bool paints(const SkyMaterial& sky);
  // Fills what the sky leaves below its floor (skyFloorNdc) with the fog's colour: called on the
  // scene's target before the scene, since the sky itself is drawn after it.
  static void fillBelowFloor(const SkyMaterial& sky);
  void draw(const SkyMaterial& sky, const glm::mat4& viewProj, const glm::vec3& sunDir, float timeS, GLuint clouds);

private:
  struct Program {
    GLuint id = 0;
    GLint invViewProj, zenith, horizon, fogColor, sunDir, time, floor;
    bool tried = false;  // a program that failed is not built again every frame
  };
  const Program* program(bool night);

  const ShaderLibrary* shaders_ = nullptr;
  std::array<Program, 2> programs_{};  // day, night
  GLuint emptyVao_ = 0;
};

}  // namespace dr

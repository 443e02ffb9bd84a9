#pragma once
// What a frame is seen from and lit by: the camera's view (a default one when the scene has no
// camera), the sky, the sun and the sky's ambient light.
#include <glm/glm.hpp>

#include "view/render/frustum.h"

namespace dr {

class Camera;
class DrawList;
class Scene;
struct SkyMaterial;

struct FrameView {
  glm::mat4 viewProj;
  glm::vec3 camPos, camFwd;
  Frustum frustum;
};
// `size`: of the target; the far plane stays near the draw distance.
FrameView frameView(const Camera* camera, glm::ivec2 size, float drawDistanceM);

// The scene's sky, or a plain day one.
const SkyMaterial& skyOf(const Scene& scene);

struct SceneLight {
  glm::vec3 sunDir, sunColor, skyAmbient, groundAmbient;
};
// The scene's directional light if it has one, else the sky's own sun or moon.
SceneLight sceneLight(const SkyMaterial& sky, const DrawList& list);

}  // namespace dr

/*
 * Works out the per-frame inputs for drawing from the gathered list and the scene's settings.
 * frameView() turns the chosen camera into a matrix and its culling planes, while skyOf() picks
 * the sky that sceneLight() falls back on for light.
 */
#include "view/render/frame_view.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

#include "engine/object.h"
#include "engine/scene.h"
#include "view/render/draw_list.h"

namespace dr {

FrameView frameView(const Camera* camera, glm::ivec2 size, float drawDistanceM) {
  // The height must not be zero.
  float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
  glm::mat4 view, proj;
  FrameView v;
  if (camera) {
    const SceneObject& co = camera->object();
    v.camPos = co.position();
    v.camFwd = co.forward();
    view = glm::lookAt(v.camPos, v.camPos + v.camFwd, co.up());
    // With near 0.3, far clip 1000 and draw distance 150 the far plane lands at 200. The outer max
    // keeps it at least 1 beyond the near plane, so the projection stays valid.
    float farM = std::max(camera->nearClip + 1.0f, std::min(camera->farClip, drawDistanceM + 50.0f));
    proj = glm::perspective(glm::radians(camera->fieldOfView), aspect, camera->nearClip, farM);
  } else {
    v.camPos = glm::vec3(0, 25, -40);
    v.camFwd = glm::normalize(-v.camPos);
    view = glm::lookAt(v.camPos, glm::vec3(0), glm::vec3(0, 1, 0));
    proj = glm::perspective(glm::radians(60.0f), aspect, 0.3f, drawDistanceM + 50.0f);
  }
  v.viewProj = proj * view;
  v.frustum = Frustum::fromViewProj(v.viewProj);
  return v;
}

const SkyMaterial& skyOf(const Scene& scene) {
  // Static, so the returned reference outlives the call.
  static const SkyMaterial day{"SkyboxSunny", false, {0.25f, 0.45f, 0.85f}, {0.75f, 0.85f, 0.95f}, {0.7f, 0.8f, 0.9f}};
  return scene.renderSettings.skybox ? *scene.renderSettings.skybox : day;
}

SceneLight sceneLight(const SkyMaterial& sky, const DrawList& list) {
  SceneLight l;
  if (list.haveSun) {
    l.sunDir = list.sunDir;
    l.sunColor = list.sunColor;
  } else {
    l.sunDir = sky.night ? glm::normalize(glm::vec3(-0.35f, 0.45f, 0.7f)) : glm::normalize(glm::vec3(0.45f, 0.7f, 0.55f));
    l.sunColor = sky.night ? glm::vec3(0.16f, 0.19f, 0.28f) : glm::vec3(1.05f, 0.97f, 0.85f);
  }
  // By day the ambient follows the sky's own colours; by night those are ignored for fixed dim
  // ones.
  l.skyAmbient = sky.night ? glm::vec3(0.07f, 0.08f, 0.13f) : sky.zenith * 0.45f + glm::vec3(0.12f);
  l.groundAmbient = sky.night ? glm::vec3(0.03f, 0.03f, 0.04f) : sky.horizon * 0.25f + glm::vec3(0.06f, 0.05f, 0.03f);
  return l;
}

}  // namespace dr

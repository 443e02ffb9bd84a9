#include "view/renderer.h"

#include "engine/scene.h"
#include "view/quality.h"
#include "view/render/decal_pass.h"
#include "view/render/frame_view.h"
#include "view/render/glow_pass.h"
#include "view/render/lit_scene_pass.h"
#include "view/render/shader_library.h"

namespace dr {

SceneRenderer::~SceneRenderer() { shutdown(); }

bool SceneRenderer::init(const std::string& cacheFolder, int quality) {
  started_ = true;
  // Kept: a level first drawn later makes its surface programs then.
  programs_.emplace(cacheFolder, dialect_);
  shaders_.emplace(shaderFolder(), dialect_, &*programs_);
  surfacesQuality_ = quality;
  if (!surfaces_.provide(*shaders_, qualitySettings(quality)) || !post_.init(*shaders_, dialect_)) return false;
  sky_.init(*shaders_);
  shadow_.init(*shaders_, dialect_);
  meshes_.init();
  textures_.init();
  skidMarks_.init();
  return true;
}

void SceneRenderer::shutdown() {
  if (!started_) return;
  started_ = false;
  batches_.release();
  meshes_.shutdown();
  textures_.shutdown();
  skidMarks_.shutdown();
  surfaces_.shutdown();
  sky_.shutdown();
  shadow_.shutdown();
  post_.shutdown();
  shaders_.reset();
  programs_.reset();
  lastScene_ = nullptr;
}

// The passes, in order: gather the frame's lists from the scene (baking static props once they
// have been drawn), place the camera and the lights, top up the skid marks, the sun's shadow
// map, the lit opaque scene, the sky behind it, ground decals, additive glows, and the post pass
// that brings the scene to the target's size. The UI goes over it afterwards (View::present).
void SceneRenderer::render(Scene& scene, int quality, glm::ivec2 targetSize, GLuint target, float timeS) {
  const QualitySettings q = qualitySettings(quality);
  // A failure is logged where the program is built; the frame goes on without those surfaces.
  if (quality != surfacesQuality_) {
    surfaces_.provide(*shaders_, q);
    surfacesQuality_ = quality;
  }
  const glm::ivec2 size = sceneSize(targetSize, q.resolutionScale);
  drawer_.beginFrame(q.handOverTriangles);
  if (&scene != lastScene_) {
    skidMarks_.forget();
    lastScene_ = &scene;
  }
  // A scene often takes the place of the last one at the same address: what no scene holds any
  // more goes whatever the address.
  meshes_.releaseUnused();

  list_.collect(scene, meshes_, textures_, batches_, timeS);
  if (!batches_.ready()) batches_.build();

  const FrameView view = frameView(list_.camera, size, q.drawDistanceM);
  const SkyMaterial& sky = skyOf(scene);
  const SceneLight light = sceneLight(sky, list_);
  lights_.choose(list_.lights, view.camPos, view.frustum, q.drawDistanceM, q.maxPointLights, q.lightsPerDraw);
  skidMarks_.update(list_.skids);

  const bool mapped = q.shadows == ShadowKind::Map;
  // The window's icon is drawn at the highest level: a game played lower does not keep its map.
  if (!mapped) shadow_.releaseMap();
  const glm::mat4 lightViewProj =
      mapped ? shadow_.draw(list_.opaque, view.camPos, view.camFwd, light.sunDir, q.shadowMapSize, drawer_)
             : glm::mat4(1.0f);

  const PointLighting lighting = lights_.count() == 0 ? PointLighting::Off
                                 : q.pixelLights      ? PointLighting::PerPixel
                                                      : PointLighting::PerVertex;
  surfaces_.beginFrame({view.viewProj, lightViewProj, light.sunDir, light.sunColor, light.skyAmbient,
                        light.groundAmbient, sky.fog, view.camPos, scene.renderSettings.fogDensity,
                        sky.night ? 1.0f : 0.12f, lighting});
  SurfacePassContext surfaces{surfaces_, lights_, drawer_, {&view.frustum, view.camPos, q.drawDistanceM}};
  surfaces.view.groundDetailM = q.groundDetailM;
  surfaces.view.farFormsM = q.farFormsM;
  const bool skyPaints = sky_.paints(sky);
  post_.beginScene(size, skyPaints);
  if (skyPaints) SkyPass::fillBelowFloor(sky);
  drawLitScene(list_.opaque, mapped ? shadow_.map() : 0, lightViewProj, surfaces);
  sky_.draw(sky, view.viewProj, light.sunDir, timeS, textures_.clouds());
  drawGroundDecals(skidMarks_, list_.blobs, meshes_.blob(), q.shadows, surfaces);
  drawGlows(list_.glows, sky.night, list_.flames, meshes_.flame(), surfaces);
  post_.finish(q.fxaa, target, targetSize);
}

}  // namespace dr

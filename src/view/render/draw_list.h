#pragma once
// What one frame draws, gathered from the scene: lit and glowing meshes (wheels placed from the
// vehicle controllers, coins spinning), the sun and the street lights, contact blobs, nitro
// flames, the camera and the skid-mark manager. Lists are kept and reused from frame to frame.
#include <glm/glm.hpp>

#include <utility>
#include <vector>

#include "view/render/gpu_mesh.h"

namespace dr {

class Camera;
class GpuMeshCache;
class Renderer;
class Scene;
class SceneObject;
class SkidmarkManager;
class StaticBatches;
class TextureCache;

struct DrawItem {
  const GpuMesh* mesh;
  glm::mat4 model;
  glm::vec4 tint;
  glm::vec2 texOffset;
  GLuint texture;
  bool castShadows;
  bool chunked;
  float sortKey = 0.0f;
  bool batch = false;
  // Drawn instead from afar (CullView::farFormsM) and into the sun's map; nullptr: `mesh` always.
  const GpuMesh* far = nullptr;
  // Only ever seen from the side its triangles face (the ground from above, the static props'
  // closed shells): its back faces can be left out.
  bool oneSided = false;
};

struct PointLightSource {
  glm::vec3 position;
  glm::vec3 color;
  float range;
  float distance2;  // from the camera, once the frame knows it
};

class DrawList {
public:
  DrawList();
  void collect(Scene& scene, GpuMeshCache& meshes, TextureCache& textures, StaticBatches& batches, float timeS);

  std::vector<DrawItem> opaque, glows;
  std::vector<PointLightSource> lights;
  std::vector<glm::mat4> blobs, flames;
  const Camera* camera = nullptr;
  const SkidmarkManager* skids = nullptr;
  // The scene's directional light, if it has one.
  bool haveSun = false;
  glm::vec3 sunDir{0.4f, 0.8f, 0.3f}, sunColor{1.0f};

private:
  void addRenderer(SceneObject& o, const Renderer& r, bool staticProp, float timeS);

  GpuMeshCache* meshes_ = nullptr;
  TextureCache* textures_ = nullptr;
  StaticBatches* batches_ = nullptr;
  std::vector<std::pair<SceneObject*, const Renderer*>> baked_;  // props the batches stand in for
};

}  // namespace dr

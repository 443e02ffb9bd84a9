#pragma once
// The 3D view of a scene: sky, fog, sun and the nearest point lights, every active Renderer
// (procedural meshes by name, or its MeshFilter's data culled chunk by chunk), wheels from the
// vehicle controllers, coins spinning, blob or mapped shadows, skid marks and nitro flames.
// It only reads the scene. Needs a current GL 3.3 core context.
#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render.h"
#include "view/meshes.h"
#include "view/quality.h"

namespace dr {

class Scene;
class SceneObject;
class VehicleController;
class NitroEffectFlag;
class SkidmarkManager;

struct RenderStats {
  int drawCalls = 0;
  long triangles = 0;
  int objectsCulled = 0;
  int chunksCulled = 0;
};

// The six planes of a view-projection, for sphere tests.
struct Frustum {
  std::array<glm::vec4, 6> planes;
  static Frustum fromViewProj(const glm::mat4& vp);
  bool sphereVisible(const glm::vec3& c, float r) const;
};

class SceneRenderer {
public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool init();
  void shutdown();

  // Draws the scene into `target` (a framebuffer of `targetSize`), at the quality's resolution
  // scale and anti-aliasing. `timeS` animates coins, clouds and flames.
  void render(Scene& scene, int quality, glm::ivec2 targetSize, GLuint target, float timeS);

  const RenderStats& stats() const { return stats_; }

private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
    bool glow = false;
    std::vector<MeshData::Chunk> chunks;
    std::weak_ptr<const MeshData> source;  // MeshData uploads only
  };
  struct DrawItem {
    const GpuMesh* mesh;
    glm::mat4 model;
    glm::vec4 tint;
    glm::vec2 texOffset;
    GLuint texture;
    bool castShadows;
    bool chunked;
    float sortKey = 0.0f;
  };
  struct PointLight {
    glm::vec3 position;
    glm::vec3 color;
    float range;
    float distance2;
  };

  void collect(Scene& scene, const glm::vec3& camPos, float timeS);
  const GpuMesh* meshFor(const Renderer& r, const SceneObject& o);
  GLuint textureFor(const std::vector<Material>& materials);
  void ensureTargets(glm::ivec2 size);
  void ensureShadowMap(int size);
  void drawMesh(const GpuMesh& m, const glm::mat4& model, const Frustum* frustum, const glm::vec3& camPos,
                float drawDistanceM);
  void drawShadowPass(const glm::mat4& lightViewProj);
  void updateSkidMarks();
  static GpuMesh upload(const ViewMesh& m);
  static void release(GpuMesh& m);

  GLuint depthProgram_ = 0;
  GLuint emptyVao_ = 0;
  std::map<std::string, GpuMesh, std::less<>> procedural_;
  std::map<uint32_t, GpuMesh> buildings_;  // by window grid
  std::unordered_map<const MeshData*, GpuMesh> uploaded_;
  std::map<std::string, GLuint, std::less<>> textures_;
  std::unordered_map<std::string, GLuint> materialTextures_;  // material name -> texture, cached
  GpuMesh flame_, blob_;
  GLuint buildingTexture_ = 0;

  // Skid marks: one dynamic buffer, filled in place each frame.
  GLuint skidVao_ = 0, skidVbo_ = 0, skidIbo_ = 0;
  std::vector<ViewVertex> skidVertices_;
  GLsizei skidIndexCount_ = 0;
  const SkidmarkManager* skids_ = nullptr;

  // Offscreen target at the scaled resolution; its colour is a texture for the FXAA pass.
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  glm::ivec2 targetSize_{0};
  GLuint fxaaProgram_ = 0;
  GLint fxaaTexel_ = -1;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;

  // Per-frame lists, reused.
  std::vector<DrawItem> opaque_, glows_;
  std::vector<PointLight> lights_;
  std::vector<glm::mat4> blobs_;
  std::vector<glm::mat4> flames_;
  const Camera* camera_ = nullptr;
  const Scene* lastScene_ = nullptr;
  glm::vec3 sunDir_{0.4f, 0.8f, 0.3f};
  glm::vec3 sunColor_{1.0f};
  bool haveSun_ = false;
  RenderStats stats_;

  struct Uniforms {
    GLint model, viewProj, lightViewProj, texOffset, tex, shadowMap, tint, sunDir, sunColor,
        skyAmbient, groundAmbient, fogColor, fogDensity, camPos, nightGlow, pointCount, pointPosRange, pointColor;
  };
  struct Program {
    GLuint id = 0;
    Uniforms u{};
  };
  struct SkyUniforms {
    GLint invViewProj, zenith, horizon, fogColor, sunDir, time;
  };
  // By SurfaceMode (lit, lit with the shadow map, glow, decal), then with point lights.
  std::array<Program, 8> surface_{};
  std::array<GLuint, 2> sky_{};  // day, night
  std::array<SkyUniforms, 2> skyU_{};
  GLint depthModel_ = -1, depthViewProj_ = -1;
};

}  // namespace dr

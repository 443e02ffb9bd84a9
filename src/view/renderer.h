#pragma once
// The 3D view of a scene: sky, fog, sun and the nearest point lights, every active Renderer
// (procedural meshes by name, or its MeshFilter's data culled chunk by chunk), wheels from the
// vehicle controllers, coins spinning, blob or mapped shadows, skid marks and nitro flames.
// It only reads the scene. Needs a current GL 3.3 core context.
#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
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

// The street lights one draw is lit by: those whose reach touches its bounding sphere, at most
// `most` (up to kLightsPerDraw), the farthest dropped first. Indices into the frame's light list, ascending, so
// equal picks compare equal and neighbouring tiles with the same lights share a draw.
inline constexpr int kLightsPerDraw = 4;
struct LightPick {
  int count = 0;
  std::array<uint8_t, kLightsPerDraw> index{};
  bool operator==(const LightPick& o) const {
    return count == o.count && std::equal(index.begin(), index.begin() + count, o.index.begin());
  }
};
// `posRange`: xyz the light's position, w its range.
LightPick pickLights(const glm::vec4* posRange, int lightCount, const glm::vec3& centre, float radius,
                     int most = kLightsPerDraw);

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
    bool batch = false;
  };
  // Static props (trees, rocks, fences, buildings, street lights) baked into world space once
  // per scene, one tiled mesh per texture and colour: a few multi-draws instead of a draw each.
  struct StaticBatch {
    GpuMesh mesh;
    glm::vec4 tint;
    GLuint texture;
    bool castShadows;
  };
  struct PendingProp {
    const Renderer* renderer;
    uint32_t buildingKey;
    glm::mat4 model;
    glm::vec4 tint;
    glm::vec2 texOffset;
    GLuint texture;
    bool castShadows;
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
  // Sets the current program's street lights for the next draws (a no-op while unchanged).
  void applyLights(const LightPick& pick);
  void drawShadowPass(const glm::mat4& lightViewProj);
  void updateSkidMarks();
  void buildBatches();
  void releaseBatches();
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
  GLuint buildingTexture_ = 0, cloudTexture_ = 0;

  // Skid marks: one buffer mirroring the manager's ring slot for slot, topped up each frame.
  GLuint skidVao_ = 0, skidVbo_ = 0, skidIbo_ = 0;
  std::vector<ViewVertex> skidVertices_;
  GLsizei skidIndexCount_ = 0;
  const SkidmarkManager* skids_ = nullptr;       // this frame's
  const SkidmarkManager* skidSource_ = nullptr;  // what the buffer holds
  std::size_t skidWritten_ = 0;

  // Offscreen target at the scaled resolution; its colour is a texture for the FXAA pass.
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  glm::ivec2 targetSize_{0};
  GLuint fxaaProgram_ = 0;
  GLint fxaaTexel_ = -1;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;

  // The frame's point lights as the shaders take them (w = 1 / range), and the lit program's
  // current pick; `pointLit_` while the bound program shades light pools.
  std::array<glm::vec4, 16> lightPos_{};
  std::array<glm::vec3, 16> lightCol_{};
  int frameLights_ = 0;
  int lightsPerDraw_ = kLightsPerDraw;
  bool pointLit_ = false;
  LightPick boundPick_{};
  struct TileRun {
    uint32_t first, count;
    LightPick pick;
    float distance;
  };
  std::vector<TileRun> tileRuns_;
  std::vector<GLsizei> multiCounts_;
  std::vector<const void*> multiFirsts_;

  std::vector<StaticBatch> batches_;
  std::vector<PendingProp> pending_;
  const Scene* batchScene_ = nullptr;
  bool batchesReady_ = false;
  std::size_t batchedCount_ = 0, batchedSeen_ = 0;
  uintptr_t batchedSignature_ = 0, batchedSeenSignature_ = 0;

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
  const Uniforms* u_ = nullptr;
  struct SkyUniforms {
    GLint invViewProj, zenith, horizon, fogColor, sunDir, time;
  };
  // By SurfaceMode (lit, lit with the shadow map, glow, decal), then by PointLighting.
  std::array<Program, 12> surface_{};
  std::array<GLuint, 2> sky_{};  // day, night
  std::array<SkyUniforms, 2> skyU_{};
  GLint depthModel_ = -1, depthViewProj_ = -1;
};

}  // namespace dr

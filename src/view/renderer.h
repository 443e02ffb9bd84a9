#pragma once
// The 3D view of a scene, drawn as a list of passes over what the frame gathers from the scene
// (see render()). It only reads the scene. Needs a current GL 3.3 core (or ES 3.0) context.
#include <glm/glm.hpp>

#include <optional>

#include "view/render/draw_list.h"
#include "view/render/gl_dialect.h"
#include "view/render/gpu_mesh_cache.h"
#include "view/render/mesh_drawer.h"
#include "view/render/point_lights.h"
#include "view/render/post_pass.h"
#include "view/render/program_cache.h"
#include "view/render/shader_library.h"
#include "view/render/shadow_pass.h"
#include "view/render/skid_marks.h"
#include "view/render/sky_pass.h"
#include "view/render/static_batches.h"
#include "view/render/surface_programs.h"
#include "view/render/texture_cache.h"

namespace dr {

class Scene;

class SceneRenderer {
public:
  explicit SceneRenderer(GlDialect dialect = kGlDialect) : dialect_(dialect), drawer_(dialect) {}
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Starts what needs no GL context (the textures' images) on worker threads, so that it
  // overlaps the window's opening; init() finishes it, or does it all without a prepare().
  void prepare() { textures_.prepare(); }
  // Linked programs are kept in `cacheFolder` between runs (none with an empty one). The
  // surfaces' programs are made for `quality`; another level makes its own when first drawn.
  bool init(const std::string& cacheFolder = {}, int quality = 0);
  void shutdown();

  // Draws the scene into `target` (a framebuffer of `targetSize`), at the quality's resolution
  // scale and anti-aliasing. `timeS` animates coins, clouds and flames.
  void render(Scene& scene, int quality, glm::ivec2 targetSize, GLuint target, float timeS);

  const RenderStats& stats() const { return drawer_.stats(); }
  // The programs' sources and kept binaries, for the passes drawn over the scene; after init().
  const ShaderLibrary& shaders() const { return *shaders_; }

private:
  GlDialect dialect_;
  bool started_ = false;
  GpuMeshCache meshes_;
  TextureCache textures_;
  StaticBatches batches_;
  SkidMarks skidMarks_;
  DrawList list_;
  FrameLights lights_;
  MeshDrawer drawer_;
  std::optional<ProgramCache> programs_;
  std::optional<ShaderLibrary> shaders_;
  SurfacePrograms surfaces_;
  int surfacesQuality_ = 0;  // the level the surfaces' programs were last made for
  ShadowPass shadow_;
  SkyPass sky_;
  PostPass post_;
  const Scene* lastScene_ = nullptr;
};

}  // namespace dr

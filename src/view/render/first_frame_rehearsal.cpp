#include "view/render/first_frame_rehearsal.h"

#include "view/render/decal_pass.h"
#include "view/render/frustum.h"
#include "view/render/gpu_mesh.h"
#include "view/render/lit_scene_pass.h"
#include "view/render/post_pass.h"
#include "view/render/shader_library.h"
#include "view/render/skid_marks.h"
#include "view/render/sky_pass.h"
#include "view/render/texture_cache.h"
#include "view/render/ui_pass.h"

namespace dr {
namespace {

// One triangle in front of an identity camera: in view, so the passes draw it.
ViewMesh rehearsalTriangle() {
  ViewMesh m;
  for (const glm::vec3 p : {glm::vec3(-0.5f, -0.5f, 0.0f), glm::vec3(0.5f, -0.5f, 0.0f), glm::vec3(0.0f, 0.5f, 0.0f)})
    m.vertices.push_back({p, glm::vec3(0.0f, 0.0f, 1.0f), glm::vec2(0.0f), glm::vec4(1.0f), 0.0f});
  m.indices = {0, 1, 2};
  m.computeBounds();
  return m;
}

// A few texels in place of the frame's offscreen target, of megabytes: a look depends on the
// target's format, and where the copy to the window reads it, on whether each side is a power
// of two, not on its size.
glm::ivec2 rehearsalTarget(glm::ivec2 scene) {
  auto side = [](int n) { return (n & (n - 1)) == 0 ? 4 : 3; };
  return {side(scene.x), side(scene.y)};
}

// What a scene look is drawn with, made in the rehearsal's context and let go with it.
struct ScenePasses {
  SurfacePrograms programs;
  SkyPass sky;
  PostPass post;
  ~ScenePasses() {
    programs.shutdown();
    sky.shutdown();
    post.shutdown();
  }
};

// The scene's passes up to the look, into the offscreen target.
bool rehearseScene(FirstFrameLook look, const ShaderLibrary& shaders, const QualitySettings& q, glm::ivec2 drawable,
                   glm::ivec2 window) {
  ScenePasses passes;
  passes.sky.init(shaders);
  // Each look builds its own program only: the post pass's target needs none.
  bool made = true;
  if (look == FirstFrameLook::ToWindow) made = passes.post.init(shaders, kGlDialect);
  if (look == FirstFrameLook::LitSurface) made = passes.programs.make(shaders, SurfaceMode::Lit, PointLighting::Off);
  if (look == FirstFrameLook::GroundDecal) made = passes.programs.make(shaders, SurfaceMode::Decal, PointLighting::Off);
  if (!made) return false;

  GpuMesh triangle = uploadMesh(rehearsalTriangle());
  const GLuint texture = uploadSurfaceTexture(mipChain(generateTexture("white")));
  const glm::mat4 identity(1.0f);
  const Frustum frustum = Frustum::fromViewProj(identity);
  FrameLights lights;
  MeshDrawer drawer(kGlDialect);
  passes.programs.beginFrame(SurfaceFrame{});
  SurfacePassContext surfaces{passes.programs, lights, drawer, {&frustum, glm::vec3(0.0f, 0.0f, 1.0f), q.drawDistanceM}};

  passes.post.beginScene(rehearsalTarget(sceneSize(drawable, q.resolutionScale)), false);
  beginLitScene(0);
  switch (look) {
    case FirstFrameLook::LitSurface: {
      std::vector<DrawItem> items{{&triangle, identity, glm::vec4(1.0f), glm::vec2(0.0f), texture, false, false}};
      drawLitScene(items, 0, identity, surfaces);
      break;
    }
    case FirstFrameLook::Sky:
      passes.sky.draw(SkyMaterial{}, identity, glm::vec3(0.4f, 0.8f, 0.3f), 0.0f, texture);
      break;
    case FirstFrameLook::GroundDecal: {
      // After the sky, which leaves the depth unwritten and its clouds (a surface texture) bound.
      glDepthMask(GL_FALSE);
      glBindTexture(GL_TEXTURE_2D, texture);
      const SkidMarks noSkids;
      drawGroundDecals(noSkids, {identity}, triangle, q.shadows, surfaces);
      break;
    }
    default:
      // After the glows, which leave blending off and the depth written.
      glDepthMask(GL_TRUE);
      passes.post.finish(q.fxaa, 0, window);
      break;
  }
  glFinish();
  glDeleteTextures(1, &texture);
  releaseMesh(triangle);
  return true;
}

// The UI over the window: one triangle of glyphs, drawn directly as the first frame's UI is.
bool rehearseUi(const ShaderLibrary& shaders, glm::ivec2 drawable, glm::ivec2 window, const UiAtlasImage& atlas) {
  UiPass ui;
  if (!ui.init(shaders, atlas)) {
    ui.shutdown();
    return false;
  }
  const ImVec2 uv(0.0f, 0.0f);
  ImDrawVert vertices[3] = {{ImVec2(0, 0), uv, 0xffffffffu}, {ImVec2(8, 0), uv, 0xffffffffu}, {ImVec2(0, 8), uv, 0xffffffffu}};
  ImDrawIdx indices[3] = {0, 1, 2};
  ImDrawCmd command;
  command.ClipRect = ImVec4(0.0f, 0.0f, static_cast<float>(drawable.x), static_cast<float>(drawable.y));
  command.ElemCount = 3;
  // The list borrows these arrays: ImGui's allocator counts into the context the main thread is
  // making meanwhile.
  ImDrawList list(nullptr);
  list.VtxBuffer.Data = vertices;
  list.VtxBuffer.Size = 3;
  list.IdxBuffer.Data = indices;
  list.IdxBuffer.Size = 3;
  list.CmdBuffer.Data = &command;
  list.CmdBuffer.Size = 1;
  ImDrawList* lists[] = {&list};
  ImDrawData data;
  data.Valid = true;
  data.CmdLists = lists;
  data.CmdListsCount = 1;
  data.DisplaySize = ImVec2(static_cast<float>(drawable.x), static_cast<float>(drawable.y));
  data.FramebufferScale = ImVec2(1.0f, 1.0f);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  ui.draw(data, window);
  glFinish();
  list.VtxBuffer.Data = nullptr;
  list.IdxBuffer.Data = nullptr;
  list.CmdBuffer.Data = nullptr;
  ui.shutdown();
  return true;
}

}  // namespace

std::vector<FirstFrameLook> firstFrameLooks(const QualitySettings& q) {
  // The costliest first: the later ones start as their contexts are made, one after another.
  std::vector<FirstFrameLook> looks{FirstFrameLook::LitSurface, FirstFrameLook::Ui, FirstFrameLook::ToWindow,
                                    FirstFrameLook::Sky};
  if (q.shadows != ShadowKind::None) looks.push_back(FirstFrameLook::GroundDecal);
  return looks;
}

bool rehearse(FirstFrameLook look, const ShaderLibrary& shaders, const QualitySettings& q, glm::ivec2 drawable,
              glm::ivec2 window, const UiAtlasImage& atlas) {
  if (look == FirstFrameLook::Ui) return rehearseUi(shaders, drawable, window, atlas);
  return rehearseScene(look, shaders, q, drawable, window);
}

}  // namespace dr

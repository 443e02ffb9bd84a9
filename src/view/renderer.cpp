#include "view/renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "vehicle/skidmark_manager.h"
#include "vehicle/vehicle_controller.h"
#include "view/shaders.h"
#include "view/textures.h"

namespace dr {
namespace {

const SkyMaterial& defaultSky() {
  static const SkyMaterial sky{"SkyboxSunny", false, {0.25f, 0.45f, 0.85f}, {0.75f, 0.85f, 0.95f}, {0.7f, 0.8f, 0.9f}};
  return sky;
}

const VehicleController* vehicleOf(const SceneObject* o) {
  for (; o; o = o->parent())
    if (auto* v = o->get<VehicleController>()) return v;
  return nullptr;
}

void vertexLayout(GLsizei stride, std::size_t pos, std::size_t normal, std::size_t uv, std::size_t color,
                  std::ptrdiff_t emissive) {
  auto off = [](std::size_t o) { return reinterpret_cast<const void*>(o); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, off(pos));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, off(normal));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, off(uv));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, off(color));
  if (emissive >= 0) {
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, off(static_cast<std::size_t>(emissive)));
  } else {
    glDisableVertexAttribArray(4);
  }
}

// Bounding sphere of a local box under a model matrix.
void worldSphere(const glm::mat4& m, const glm::vec3& bmin, const glm::vec3& bmax, glm::vec3& c, float& r) {
  c = glm::vec3(m * glm::vec4((bmin + bmax) * 0.5f, 1.0f));
  float s = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
  r = glm::length(bmax - bmin) * 0.5f * s;
}

// Ground tiles about two street lights' reach across: a tile meets only the two or three lights
// along its stretch of road.
constexpr float kGroundTileM = 40.0f;

// Props that never move or change once a course is built.
bool batchable(std::string_view mesh) {
  for (std::string_view n : {"tree_pine", "tree_round", "tree", "rock", "building", "street_light", "fence", "hill"})
    if (mesh == n) return true;
  return false;
}

uint32_t buildingKey(const glm::mat4& w) {
  // Windows a few metres apart whatever size the scene makes the block.
  auto count = [](float len, float every, int most) {
    return std::clamp(static_cast<int>(std::round(len / every)), 1, most);
  };
  int cx = count(glm::length(glm::vec3(w[0])), 4.5f, 16), cz = count(glm::length(glm::vec3(w[2])), 4.5f, 16);
  int st = count(glm::length(glm::vec3(w[1])), 3.4f, 32);
  return static_cast<uint32_t>(cx | (cz << 8) | (st << 16));
}

}  // namespace

LightPick pickLights(const glm::vec4* posRange, int lightCount, const glm::vec3& centre, float radius, int most) {
  LightPick pick;
  most = std::clamp(most, 0, kLightsPerDraw);
  std::array<float, kLightsPerDraw> dist{};
  for (int i = 0; i < lightCount; ++i) {
    float d = glm::length(glm::vec3(posRange[i]) - centre);
    if (d >= radius + posRange[i].w) continue;
    // Keep the nearest: insertion into the short sorted list, the farthest falls off the end.
    if (most == 0) break;
    int k = pick.count;
    if (k == most && d >= dist[k - 1]) continue;
    if (k == most) --k;
    for (; k > 0 && dist[k - 1] > d; --k) {
      dist[k] = dist[k - 1];
      pick.index[k] = pick.index[k - 1];
    }
    dist[k] = d;
    pick.index[k] = static_cast<uint8_t>(i);
    pick.count = std::min(pick.count + 1, most);
  }
  for (int i = 1; i < pick.count; ++i)
    for (int k = i; k > 0 && pick.index[k - 1] > pick.index[k]; --k) std::swap(pick.index[k - 1], pick.index[k]);
  return pick;
}

Frustum Frustum::fromViewProj(const glm::mat4& vp) {
  Frustum f;
  glm::mat4 t = glm::transpose(vp);
  f.planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (auto& p : f.planes) p /= glm::length(glm::vec3(p));
  return f;
}

bool Frustum::sphereVisible(const glm::vec3& c, float r) const {
  for (auto& p : planes)
    if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
  return true;
}

SceneRenderer::~SceneRenderer() { shutdown(); }

SceneRenderer::GpuMesh SceneRenderer::upload(const ViewMesh& m) {
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(ViewVertex)), m.vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
               GL_STATIC_DRAW);
  vertexLayout(sizeof(ViewVertex), offsetof(ViewVertex, position), offsetof(ViewVertex, normal),
               offsetof(ViewVertex, uv), offsetof(ViewVertex, color), offsetof(ViewVertex, emissive));
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(m.indices.size());
  g.boundsMin = m.boundsMin;
  g.boundsMax = m.boundsMax;
  g.glow = m.glow;
  return g;
}

void SceneRenderer::release(GpuMesh& m) {
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.ibo) glDeleteBuffers(1, &m.ibo);
  m = GpuMesh{};
}

bool SceneRenderer::init() {
  const SurfaceMode modes[4] = {SurfaceMode::Lit, SurfaceMode::LitShadowed, SurfaceMode::Glow, SurfaceMode::Decal};
  for (int i = 0; i < static_cast<int>(surface_.size()); ++i) {
    Program& p = surface_[i];
    p.id = buildProgram(surfaceShader(modes[i % 4], static_cast<PointLighting>(i / 4)), "surface");
    if (!p.id) return false;
    auto loc = [&](const char* n) { return glGetUniformLocation(p.id, n); };
    p.u = {loc("uModel"), loc("uViewProj"), loc("uLightViewProj"), loc("uTexOffset"), loc("uTex"),
           loc("uShadowMap"), loc("uTint"), loc("uSunDir"), loc("uSunColor"), loc("uSkyAmbient"),
           loc("uGroundAmbient"), loc("uFogColor"), loc("uFogDensity"), loc("uCamPos"), loc("uNightGlow"),
           loc("uPointCount"), loc("uPointPosRange"), loc("uPointColor")};
    glUseProgram(p.id);
    glUniform1i(p.u.tex, 0);
    glUniform1i(p.u.shadowMap, 1);
  }
  for (int n = 0; n < 2; ++n) {
    sky_[n] = buildProgram(skyShader(n == 1), "sky");
    if (!sky_[n]) return false;
    auto sloc = [&](const char* name) { return glGetUniformLocation(sky_[n], name); };
    skyU_[n] = {sloc("uInvViewProj"), sloc("uZenith"), sloc("uHorizon"), sloc("uFogColor"), sloc("uSunDir"), sloc("uTime")};
    glUseProgram(sky_[n]);
    glUniform1i(sloc("uClouds"), 0);
  }
  depthProgram_ = buildProgram(depthShader(), "depth");
  if (!depthProgram_) return false;
  depthModel_ = glGetUniformLocation(depthProgram_, "uModel");
  fxaaProgram_ = buildProgram(fxaaShader(), "fxaa");
  if (!fxaaProgram_) return false;
  fxaaTexel_ = glGetUniformLocation(fxaaProgram_, "uTexel");
  glUseProgram(fxaaProgram_);
  glUniform1i(glGetUniformLocation(fxaaProgram_, "uScene"), 0);
  depthViewProj_ = glGetUniformLocation(depthProgram_, "uViewProj");
  glUseProgram(0);
  glGenVertexArrays(1, &emptyVao_);
  // MeshData has no emissive attribute: it reads this constant.
  glVertexAttrib1f(4, 0.0f);

  for (auto name : proceduralMeshNames())
    if (auto m = buildProceduralMesh(name)) procedural_.emplace(std::string(name), upload(*m));
  flame_ = upload(buildFlameMesh());
  blob_ = upload(buildBlobMesh());

  for (auto name : textureNames()) {
    TextureImage img = generateTexture(name);
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    textures_.emplace(std::string(name), t);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  buildingTexture_ = textures_.at("building_windows");
  cloudTexture_ = textures_.at("clouds");

  // Skid marks: four vertices per segment, indices fixed once.
  skidVertices_.resize(SkidmarkManager::kMaxSegments * 4);
  std::vector<uint32_t> idx;
  idx.reserve(SkidmarkManager::kMaxSegments * 6);
  for (uint32_t s = 0; s < SkidmarkManager::kMaxSegments; ++s) {
    uint32_t b = s * 4;
    idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  glGenVertexArrays(1, &skidVao_);
  glGenBuffers(1, &skidVbo_);
  glGenBuffers(1, &skidIbo_);
  glBindVertexArray(skidVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skidVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skidVertices_.size() * sizeof(ViewVertex)), nullptr,
               GL_DYNAMIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skidIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  vertexLayout(sizeof(ViewVertex), offsetof(ViewVertex, position), offsetof(ViewVertex, normal),
               offsetof(ViewVertex, uv), offsetof(ViewVertex, color), offsetof(ViewVertex, emissive));
  glBindVertexArray(0);

  opaque_.reserve(4096);
  glows_.reserve(512);
  lights_.reserve(512);
  blobs_.reserve(64);
  flames_.reserve(16);
  return true;
}

void SceneRenderer::shutdown() {
  if (!surface_[0].id && !depthProgram_) return;
  for (auto& [n, m] : procedural_) release(m);
  procedural_.clear();
  releaseBatches();
  batchScene_ = nullptr;
  for (auto& [k, m] : buildings_) release(m);
  buildings_.clear();
  for (auto& [p, m] : uploaded_) release(m);
  uploaded_.clear();
  release(flame_);
  release(blob_);
  for (auto& [n, t] : textures_) glDeleteTextures(1, &t);
  textures_.clear();
  materialTextures_.clear();
  GLuint bufs[] = {skidVbo_, skidIbo_};
  glDeleteBuffers(2, bufs);
  glDeleteVertexArrays(1, &skidVao_);
  glDeleteVertexArrays(1, &emptyVao_);
  GLuint fbos[] = {sceneFbo_, shadowFbo_};
  glDeleteFramebuffers(2, fbos);
  glDeleteRenderbuffers(1, &sceneDepth_);
  GLuint texs[] = {sceneColor_, shadowTex_};
  glDeleteTextures(2, texs);
  glDeleteProgram(fxaaProgram_);
  fxaaProgram_ = 0;
  for (Program& p : surface_) {
    glDeleteProgram(p.id);
    p = Program{};
  }
  for (GLuint& p : sky_) {
    glDeleteProgram(p);
    p = 0;
  }
  glDeleteProgram(depthProgram_);
  depthProgram_ = 0;
  sceneFbo_ = shadowFbo_ = sceneColor_ = sceneDepth_ = shadowTex_ = 0;
  targetSize_ = glm::ivec2(0);
  shadowSize_ = 0;
}

const SceneRenderer::GpuMesh* SceneRenderer::meshFor(const Renderer& r, const SceneObject& o) {
  if (r.mesh == "building") {
    uint32_t key = buildingKey(o.worldMatrix());
    auto it = buildings_.find(key);
    if (it == buildings_.end())
      it = buildings_.emplace(key, upload(buildBuildingMesh(key & 0xff, (key >> 8) & 0xff, key >> 16))).first;
    return &it->second;
  }
  if (!r.mesh.empty()) {
    auto it = procedural_.find(r.mesh);
    if (it != procedural_.end()) return &it->second;
  }
  auto* mf = o.get<MeshFilter>();
  if (!mf) return nullptr;
  const std::shared_ptr<const MeshData>& source = mf->data();
  if (!source || source->indices.empty()) return nullptr;
  const MeshData* key = source.get();
  auto it = uploaded_.find(key);
  if (it != uploaded_.end()) {
    if (!it->second.source.expired()) return &it->second;
    release(it->second);  // an old mesh's address reused by a new one
    uploaded_.erase(it);
  }
  const MeshData& d = *source;
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(MeshData::Vertex)),
               d.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  std::vector<uint32_t> tiled;
  if (!d.chunks.empty()) g.chunks = tileTriangles(d.vertices, d.indices, kGroundTileM, tiled);
  const std::vector<uint32_t>& indices = d.chunks.empty() ? d.indices : tiled;
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  vertexLayout(sizeof(MeshData::Vertex), offsetof(MeshData::Vertex, position), offsetof(MeshData::Vertex, normal),
               offsetof(MeshData::Vertex, uv), offsetof(MeshData::Vertex, color), -1);
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(d.indices.size());
  g.boundsMin = d.boundsMin;
  g.boundsMax = d.boundsMax;
  if (g.boundsMin == g.boundsMax && !d.vertices.empty()) {
    g.boundsMin = g.boundsMax = d.vertices.front().position;
    for (auto& v : d.vertices) {
      g.boundsMin = glm::min(g.boundsMin, v.position);
      g.boundsMax = glm::max(g.boundsMax, v.position);
    }
  }
  g.source = source;
  return &uploaded_.emplace(key, std::move(g)).first->second;
}

GLuint SceneRenderer::textureFor(const std::vector<Material>& materials) {
  if (materials.empty()) return textures_.at("white");
  const std::string& name = materials.front().name;
  auto it = materialTextures_.find(name);
  if (it != materialTextures_.end()) return it->second;
  GLuint t = textures_.at(std::string(textureForMaterial(name)));
  materialTextures_.emplace(name, t);
  return t;
}

void SceneRenderer::collect(Scene& scene, const glm::vec3& /*unused*/, float timeS) {
  opaque_.clear();
  glows_.clear();
  lights_.clear();
  blobs_.clear();
  flames_.clear();
  camera_ = nullptr;
  skids_ = nullptr;
  haveSun_ = false;
  const GpuMesh* wheelMesh = &procedural_.at("wheel");
  pending_.clear();
  batchesReady_ = batchesReady_ && batchScene_ == &scene;
  batchedSeen_ = 0;
  batchedSeenSignature_ = 0;
  if (batchesReady_)
    for (const StaticBatch& b : batches_)
      opaque_.push_back({&b.mesh, glm::mat4(1.0f), b.tint, glm::vec2(0.0f), b.texture, b.castShadows, true, 0.0f, true});

  for (auto& up : scene.objects()) {
    SceneObject& o = *up;
    if (!o.activeInHierarchy()) continue;
    for (auto& cp : o.components()) {
      Component* c = cp.get();
      if (auto* r = dynamic_cast<Renderer*>(c)) {
        if (!r->enabled || r->mesh == "sky") continue;
        bool isStaticProp = o.isStatic && batchable(r->mesh);
        if (isStaticProp && batchesReady_) {
          ++batchedSeen_;
          batchedSeenSignature_ += reinterpret_cast<uintptr_t>(r) * 2654435761u;
          continue;
        }
        const GpuMesh* m = meshFor(*r, o);
        if (!m) continue;
        glm::mat4 model = o.worldMatrix();
        if (r->mesh == "coin") model = glm::rotate(model, timeS * 2.5f, glm::vec3(0, 1, 0));
        glm::vec4 tint = r->materials.empty() ? glm::vec4(1.0f) : r->materials.front().color;
        glm::vec2 off = r->materials.empty() ? glm::vec2(0.0f) : r->materials.front().mainTexOffset;
        GLuint tex = textureFor(r->materials);
        if (r->mesh == "building") {
          // Each block starts its window pattern at its own cell, so neighbours differ.
          tex = buildingTexture_;
          glm::ivec2 cell = glm::ivec2(glm::floor(glm::vec2(model[3].x, model[3].z) * 0.37f));
          uint32_t h = static_cast<uint32_t>(cell.x) * 73856093u ^ static_cast<uint32_t>(cell.y) * 19349663u;
          off = glm::vec2(static_cast<float>(h % kWindowCellsPerTexture), static_cast<float>((h >> 8) % kWindowCellsPerTexture)) /
                static_cast<float>(kWindowCellsPerTexture);
        }
        // Blocks stay out of the shadow map: each covers much of it and costs the map more than
        // every other caster together. The street loses their shade; riders, trees and lamps keep theirs.
        bool casts = r->castShadows && r->mesh != "building";
        if (isStaticProp && !m->glow)
          pending_.push_back({r, r->mesh == "building" ? buildingKey(model) : 0u, model, tint, off, tex, casts});
        DrawItem item{m, model, tint, off, tex, casts, !m->chunks.empty()};
        (m->glow ? glows_ : opaque_).push_back(item);
        if (r->mesh == "quad_bike" && !vehicleOf(&o)) {
          // A quad on show (garage, podium): wheels where the controller would put them.
          for (int w = 0; w < 4; ++w) {
            glm::vec3 hub{(w % 2 == 0) ? -0.52f : 0.52f, 0.34f, (w < 2) ? 0.64f : -0.64f};
            glm::mat4 m = glm::scale(glm::translate(o.worldMatrix(), hub), glm::vec3(0.34f / kWheelMeshRadiusM));
            opaque_.push_back({wheelMesh, m, glm::vec4(1.0f), glm::vec2(0.0f), textures_.at("white"), true, false});
          }
          glm::mat4 b = glm::translate(glm::mat4(1), o.position() + glm::vec3(0, 0.03f, 0));
          b = glm::rotate(b, glm::eulerAngles(o.rotation()).y, glm::vec3(0, 1, 0));
          blobs_.push_back(glm::scale(b, glm::vec3(0.85f, 1.0f, 1.25f)));
        }
      } else if (auto* v = dynamic_cast<VehicleController*>(c)) {
        glm::mat4 world = o.worldMatrix();
        glm::vec3 ground{0.0f};
        for (const WheelState& w : v->wheels()) {
          glm::mat4 m = glm::translate(world, w.localPosition);
          m = glm::rotate(m, w.steerRad, glm::vec3(0, 1, 0));
          m = glm::rotate(m, w.spinRad, glm::vec3(1, 0, 0));
          m = glm::scale(m, glm::vec3(w.radius / kWheelMeshRadiusM));
          opaque_.push_back({wheelMesh, m, glm::vec4(1.0f), glm::vec2(0.0f), textures_.at("white"), true, false});
          ground += o.transformPoint(w.localPosition - glm::vec3(0, w.radius, 0));
        }
        glm::mat4 b = glm::translate(glm::mat4(1), ground * 0.25f + glm::vec3(0, 0.04f, 0));
        glm::vec3 f = o.forward();
        b = glm::rotate(b, std::atan2(f.x, f.z), glm::vec3(0, 1, 0));
        blobs_.push_back(glm::scale(b, glm::vec3(0.9f, 1.0f, 1.3f)));
        if (v->burningNitro()) {
          float flicker = 0.8f + 0.25f * std::sin(timeS * 53.0f) + 0.1f * std::sin(timeS * 31.0f);
          for (float sx : {-0.12f, 0.2f}) {
            glm::mat4 m = glm::translate(world, glm::vec3(sx, 0.6f, -0.85f));
            flames_.push_back(glm::scale(m, glm::vec3(1.0f, 1.0f, 0.9f * flicker)));
          }
        }
      } else if (auto* l = dynamic_cast<Light*>(c)) {
        if (!l->enabled) continue;
        if (l->kind == LightKind::Directional) {
          sunDir_ = -o.forward();
          sunColor_ = l->color * l->intensity;
          haveSun_ = true;
        } else {
          lights_.push_back({o.position(), l->color * l->intensity, l->range, 0.0f});
        }
      } else if (auto* cam = dynamic_cast<Camera*>(c)) {
        if (cam->enabled && (!camera_ || cam->depth > camera_->depth)) camera_ = cam;
      } else if (auto* s = dynamic_cast<SkidmarkManager*>(c)) {
        skids_ = s;
      }
    }
  }
  // A prop switched off or a course rebuilt in place: bake again from next frame.
  if (batchesReady_ && (batchedSeen_ != batchedCount_ || batchedSeenSignature_ != batchedSignature_))
    batchesReady_ = false;
}

void SceneRenderer::releaseBatches() {
  for (StaticBatch& b : batches_) release(b.mesh);
  batches_.clear();
  batchesReady_ = false;
}

void SceneRenderer::buildBatches() {
  releaseBatches();
  struct Key {
    GLuint texture;
    glm::vec4 tint;
    bool casts;
    bool operator<(const Key& o) const {
      if (texture != o.texture) return texture < o.texture;
      if (casts != o.casts) return casts < o.casts;
      for (int i = 0; i < 4; ++i)
        if (tint[i] != o.tint[i]) return tint[i] < o.tint[i];
      return false;
    }
  };
  std::map<Key, ViewMesh> groups;
  std::map<std::string, ViewMesh, std::less<>> sources;
  std::map<uint32_t, ViewMesh> blocks;
  batchedSignature_ = 0;
  for (const PendingProp& p : pending_) {
    batchedSignature_ += reinterpret_cast<uintptr_t>(p.renderer) * 2654435761u;
    const ViewMesh* src = nullptr;
    if (p.renderer->mesh == "building") {
      auto it = blocks.find(p.buildingKey);
      if (it == blocks.end())
        it = blocks.emplace(p.buildingKey, buildBuildingMesh(p.buildingKey & 0xff, (p.buildingKey >> 8) & 0xff,
                                                             p.buildingKey >> 16)).first;
      src = &it->second;
    } else {
      auto it = sources.find(p.renderer->mesh);
      if (it == sources.end()) it = sources.emplace(p.renderer->mesh, *buildProceduralMesh(p.renderer->mesh)).first;
      src = &it->second;
    }
    ViewMesh& dst = groups[{p.texture, p.tint, p.castShadows}];
    auto base = static_cast<uint32_t>(dst.vertices.size());
    glm::mat3 nm(p.model);
    for (ViewVertex v : src->vertices) {
      v.position = glm::vec3(p.model * glm::vec4(v.position, 1.0f));
      v.normal = glm::normalize(nm * v.normal);  // what the shader would make of the model matrix
      v.uv += p.texOffset;
      dst.vertices.push_back(v);
    }
    for (uint32_t i : src->indices) dst.indices.push_back(base + i);
  }
  std::vector<uint32_t> tiled;
  for (auto& [key, mesh] : groups) {
    std::vector<MeshData::Chunk> tiles = tileTriangles(mesh.vertices, mesh.indices, kGroundTileM, tiled);
    mesh.indices.swap(tiled);
    mesh.computeBounds();
    StaticBatch b{upload(mesh), key.tint, key.texture, key.casts};
    b.mesh.chunks = std::move(tiles);
    batches_.push_back(std::move(b));
  }
  batchedCount_ = pending_.size();
  batchesReady_ = true;

}

void SceneRenderer::ensureTargets(glm::ivec2 size) {
  if (size == targetSize_) return;
  if (!sceneFbo_) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenTextures(1, &sceneColor_);
    glGenRenderbuffers(1, &sceneDepth_);
  }
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::error("view: the scene framebuffer ({}x{}) is incomplete", size.x, size.y);
  targetSize_ = size;
}

void SceneRenderer::ensureShadowMap(int size) {
  if (size == shadowSize_) return;
  if (!shadowFbo_) {
    glGenFramebuffers(1, &shadowFbo_);
    glGenTextures(1, &shadowTex_);
  }
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindTexture(GL_TEXTURE_2D, 0);
  shadowSize_ = size;
}

void SceneRenderer::drawMesh(const GpuMesh& m, const glm::mat4& model, const Frustum* frustum,
                             const glm::vec3& camPos, float drawDistanceM) {
  glBindVertexArray(m.vao);
  if (m.chunks.empty()) {
    glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += m.indexCount / 3;
    return;
  }
  // Visible tiles nearest first, so the rasteriser's early depth test rejects what near buildings
  // and hills hide; a stretch of tiles lit by the same street lights goes out as one multi-draw.
  tileRuns_.clear();
  for (const auto& ch : m.chunks) {
    glm::vec3 c;
    float r;
    worldSphere(model, ch.boundsMin, ch.boundsMax, c, r);
    float dist = glm::length(c - camPos);
    bool visible = (!frustum || frustum->sphereVisible(c, r)) && dist - r < drawDistanceM;
    if (!visible) {
      ++stats_.chunksCulled;
      continue;
    }
    LightPick pick = pointLit_ ? pickLights(lightPos_.data(), frameLights_, c, r, lightsPerDraw_) : LightPick{};
    tileRuns_.push_back({ch.firstIndex, ch.indexCount, pick, dist});
  }
  std::sort(tileRuns_.begin(), tileRuns_.end(), [](const TileRun& a, const TileRun& b) { return a.distance < b.distance; });
  for (std::size_t i = 0; i < tileRuns_.size();) {
    multiCounts_.clear();
    multiFirsts_.clear();
    std::size_t j = i;
    for (; j < tileRuns_.size() && tileRuns_[j].pick == tileRuns_[i].pick; ++j) {
      multiCounts_.push_back(static_cast<GLsizei>(tileRuns_[j].count));
      multiFirsts_.push_back(reinterpret_cast<const void*>(static_cast<std::size_t>(tileRuns_[j].first) * sizeof(uint32_t)));
      stats_.triangles += tileRuns_[j].count / 3;
    }
    applyLights(tileRuns_[i].pick);
    glMultiDrawElements(GL_TRIANGLES, multiCounts_.data(), GL_UNSIGNED_INT, multiFirsts_.data(),
                        static_cast<GLsizei>(multiCounts_.size()));
    ++stats_.drawCalls;
    i = j;
  }
}

void SceneRenderer::applyLights(const LightPick& pick) {
  if (!pointLit_ || pick == boundPick_) return;
  std::array<glm::vec4, kLightsPerDraw> pos{};
  std::array<glm::vec3, kLightsPerDraw> col{};
  for (int k = 0; k < pick.count; ++k) {
    pos[k] = lightPos_[pick.index[k]];
    pos[k].w = 1.0f / std::max(pos[k].w, 1e-3f);  // the shader multiplies by the inverse range
    col[k] = lightCol_[pick.index[k]];
  }
  glUniform1i(u_->pointCount, pick.count);
  if (pick.count) {
    glUniform4fv(u_->pointPosRange, pick.count, glm::value_ptr(pos[0]));
    glUniform3fv(u_->pointColor, pick.count, glm::value_ptr(col[0]));
  }
  boundPick_ = pick;
}

void SceneRenderer::updateSkidMarks() {
  if (!skids_) {
    skidIndexCount_ = 0;
    return;
  }
  // Segments never change once written: only the ones added since the last frame are copied,
  // into the slots the manager's ring put them in. A new manager or a restart copies all again.
  constexpr std::size_t kSlots = SkidmarkManager::kMaxSegments;
  std::size_t written = skids_->written();
  if (skids_ != skidSource_ || written < skidWritten_) {
    skidSource_ = skids_;
    skidWritten_ = 0;
  }
  std::size_t from = std::max(skidWritten_, written > kSlots ? written - kSlots : 0);
  glBindBuffer(GL_ARRAY_BUFFER, skidVbo_);
  for (std::size_t w = from; w < written;) {
    // One copy per contiguous run of slots: at most two when the ring wraps.
    std::size_t first = w % kSlots, run = std::min(written - w, kSlots - first);
    for (std::size_t k = first; k < first + run; ++k) {
      const SkidSegment& s = skids_->slot(k);
      glm::vec3 along = s.to - s.from;
      glm::vec3 across = glm::cross(s.normal, along);
      float len = glm::length(across);
      if (len < 1e-6f) across = glm::vec3(SkidmarkManager::kWidthM * 0.5f, 0, 0);
      else across *= SkidmarkManager::kWidthM * 0.5f / len;
      glm::vec3 lift = s.normal * 0.03f;
      glm::vec4 col{0.06f, 0.05f, 0.04f, 0.65f * std::clamp(s.intensity, 0.0f, 1.0f)};
      ViewVertex* v = &skidVertices_[k * 4];
      v[0] = {s.from - across + lift, s.normal, {0, 0}, col, 0.0f};
      v[1] = {s.from + across + lift, s.normal, {1, 0}, col, 0.0f};
      v[2] = {s.to + across + lift, s.normal, {1, 1}, col, 0.0f};
      v[3] = {s.to - across + lift, s.normal, {0, 1}, col, 0.0f};
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * 4 * sizeof(ViewVertex)),
                    static_cast<GLsizeiptr>(run * 4 * sizeof(ViewVertex)), &skidVertices_[first * 4]);
    w += run;
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  skidWritten_ = written;
  // Slots fill from the first, so the ones in use are always a prefix.
  skidIndexCount_ = static_cast<GLsizei>(std::min(written, kSlots) * 6);
}

void SceneRenderer::drawShadowPass(const glm::mat4& lightViewProj) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(depthProgram_);
  glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, glm::value_ptr(lightViewProj));
  Frustum lf = Frustum::fromViewProj(lightViewProj);
  pointLit_ = false;
  for (const DrawItem& it : opaque_) {
    if (!it.castShadows) continue;  // the ground receives, it does not cast
    if (it.chunked) {
      drawMesh(*it.mesh, it.model, &lf, glm::vec3(0.0f), 1e9f);
      continue;
    }
    glm::vec3 c;
    float r;
    worldSphere(it.model, it.mesh->boundsMin, it.mesh->boundsMax, c, r);
    if (!lf.sphereVisible(c, r)) continue;
    glUniformMatrix4fv(depthModel_, 1, GL_FALSE, glm::value_ptr(it.model));
    glBindVertexArray(it.mesh->vao);
    glDrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::render(Scene& scene, int quality, glm::ivec2 targetSize, GLuint target, float timeS) {
  stats_ = {};
  QualitySettings q = qualitySettings(quality);
  glm::ivec2 size = glm::max(glm::ivec2(1), glm::ivec2(glm::vec2(targetSize) * q.resolutionScale + 0.5f));

  if (&scene != lastScene_) {
    for (auto it = uploaded_.begin(); it != uploaded_.end();) {
      if (it->second.source.expired()) {
        release(it->second);
        it = uploaded_.erase(it);
      } else {
        ++it;
      }
    }
    lastScene_ = &scene;
    skidSource_ = nullptr;
  }

  collect(scene, glm::vec3(0.0f), timeS);
  if (!batchesReady_) {
    // This frame drew the props one by one; from the next they come from the batches.
    buildBatches();
    batchScene_ = &scene;
  }

  // Camera.
  float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
  glm::mat4 view, proj;
  glm::vec3 camPos, camFwd;
  if (camera_) {
    const SceneObject& co = camera_->object();
    camPos = co.position();
    camFwd = co.forward();
    view = glm::lookAt(camPos, camPos + camFwd, co.up());
    float farM = std::max(camera_->nearClip + 1.0f, std::min(camera_->farClip, q.drawDistanceM + 50.0f));
    proj = glm::perspective(glm::radians(camera_->fieldOfView), aspect, camera_->nearClip, farM);
  } else {
    camPos = glm::vec3(0, 25, -40);
    camFwd = glm::normalize(-camPos);
    view = glm::lookAt(camPos, glm::vec3(0), glm::vec3(0, 1, 0));
    proj = glm::perspective(glm::radians(60.0f), aspect, 0.3f, q.drawDistanceM + 50.0f);
  }
  glm::mat4 viewProj = proj * view;
  Frustum frustum = Frustum::fromViewProj(viewProj);

  // Sky and light.
  const SkyMaterial& sky = scene.renderSettings.skybox ? *scene.renderSettings.skybox : defaultSky();
  if (!haveSun_) {
    sunDir_ = sky.night ? glm::normalize(glm::vec3(-0.35f, 0.45f, 0.7f)) : glm::normalize(glm::vec3(0.45f, 0.7f, 0.55f));
    sunColor_ = sky.night ? glm::vec3(0.16f, 0.19f, 0.28f) : glm::vec3(1.05f, 0.97f, 0.85f);
  }
  glm::vec3 skyAmb = sky.night ? glm::vec3(0.07f, 0.08f, 0.13f) : sky.zenith * 0.45f + glm::vec3(0.12f);
  glm::vec3 groundAmb = sky.night ? glm::vec3(0.03f, 0.03f, 0.04f) : sky.horizon * 0.25f + glm::vec3(0.06f, 0.05f, 0.03f);

  // The nearest point lights that can reach what is drawn.
  for (auto& l : lights_) {
    glm::vec3 d = l.position - camPos;
    l.distance2 = glm::dot(d, d);
  }
  lights_.erase(std::remove_if(lights_.begin(), lights_.end(),
                               [&](const PointLight& l) {
                                 float reach = q.drawDistanceM * 0.6f + l.range;
                                 return l.distance2 > reach * reach || !frustum.sphereVisible(l.position, l.range);
                               }),
                lights_.end());
  int nLights = std::min<int>(static_cast<int>(lights_.size()), q.maxPointLights);
  std::partial_sort(lights_.begin(), lights_.begin() + nLights, lights_.end(),
                    [](const PointLight& a, const PointLight& b) { return a.distance2 < b.distance2; });
  for (int i = 0; i < nLights; ++i) {
    lightPos_[i] = glm::vec4(lights_[i].position, lights_[i].range);
    lightCol_[i] = lights_[i].color;
  }
  frameLights_ = nLights;
  lightsPerDraw_ = q.lightsPerDraw;
  const PointLighting lighting =
      nLights == 0 ? PointLighting::Off : q.pixelLights ? PointLighting::PerPixel : PointLighting::PerVertex;

  // Shadow map around the part of the course in front of the camera.
  glm::mat4 lightViewProj(1.0f);
  bool mapped = q.shadows == ShadowKind::Map;
  if (mapped) {
    ensureShadowMap(q.shadowMapSize);
    // A tight square around where the rider is, ahead of the camera: the near shadows are the
    // ones anyone sees, and fewer casters fit in it. Beyond it the contact blobs carry on.
    float extent = q.shadowMapSize >= 2048 ? 40.0f : 30.0f;
    glm::vec3 centre = camPos + glm::normalize(glm::vec3(camFwd.x, 0.0f, camFwd.z) + glm::vec3(1e-4f)) * extent * 0.55f;
    glm::vec3 up = std::abs(sunDir_.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The light's view turns but never slides; the square moves in whole texels, so shadow edges
    // stay put instead of crawling as the camera moves.
    glm::mat4 lv = glm::lookAt(sunDir_, glm::vec3(0.0f), up);
    glm::vec3 c = glm::vec3(lv * glm::vec4(centre, 1.0f));
    float texel = 2.0f * extent / static_cast<float>(q.shadowMapSize);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    lightViewProj = glm::ortho(c.x - extent, c.x + extent, c.y - extent, c.y + extent, -c.z - 220.0f, -c.z + 220.0f) * lv;
    drawShadowPass(lightViewProj);
  }

  // Main pass.
  ensureTargets(size);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // Colour too: the sky no longer paints every pixel, and last frame's glows must not add up.
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);


  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  // Every program gets the frame's values once, when it is first used this frame.
  const Uniforms* u = nullptr;
  auto useProgram = [&](SurfaceMode mode) {
    const Program& p = surface_[static_cast<int>(mode) + 4 * static_cast<int>(lighting)];
    glUseProgram(p.id);
    u = &p.u;
    glUniformMatrix4fv(u->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(u->lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform3fv(u->sunDir, 1, glm::value_ptr(sunDir_));
    glUniform3fv(u->sunColor, 1, glm::value_ptr(sunColor_));
    glUniform3fv(u->skyAmbient, 1, glm::value_ptr(skyAmb));
    glUniform3fv(u->groundAmbient, 1, glm::value_ptr(groundAmb));
    glUniform3fv(u->fogColor, 1, glm::value_ptr(sky.fog));
    glUniform1f(u->fogDensity, scene.renderSettings.fogDensity);
    glUniform3fv(u->camPos, 1, glm::value_ptr(camPos));
    glUniform1f(u->nightGlow, sky.night ? 1.0f : 0.12f);
    u_ = u;
    pointLit_ = nLights > 0 && (mode == SurfaceMode::Lit || mode == SurfaceMode::LitShadowed);
    glUniform1i(u->pointCount, 0);
    boundPick_ = LightPick{};
  };
  useProgram(mapped ? SurfaceMode::LitShadowed : SurfaceMode::Lit);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, mapped ? shadowTex_ : 0);
  glActiveTexture(GL_TEXTURE0);

  GLuint boundTex = 0;
  auto drawItems = [&](const std::vector<DrawItem>& items) {
    for (const DrawItem& it : items) {
      if (!it.chunked) {
        glm::vec3 c;
        float r;
        worldSphere(it.model, it.mesh->boundsMin, it.mesh->boundsMax, c, r);
        if (!frustum.sphereVisible(c, r) || glm::length(c - camPos) - r > q.drawDistanceM) {
          ++stats_.objectsCulled;
          continue;
        }
        if (pointLit_) applyLights(pickLights(lightPos_.data(), frameLights_, c, r, lightsPerDraw_));
      }
      if (it.texture != boundTex) {
        glBindTexture(GL_TEXTURE_2D, it.texture);
        boundTex = it.texture;
      }
      glUniformMatrix4fv(u->model, 1, GL_FALSE, glm::value_ptr(it.model));
      glUniform4fv(u->tint, 1, glm::value_ptr(it.tint));
      glUniform2fv(u->texOffset, 1, glm::value_ptr(it.texOffset));
      drawMesh(*it.mesh, it.model, &frustum, camPos, q.drawDistanceM);
    }
  };
  // Near props first and the ground last, so the software rasteriser's early depth test throws
  // away the ground hidden under them; roads go before the terrain they lie on.
  for (DrawItem& it : opaque_) {
    glm::vec3 c = glm::vec3(it.model * glm::vec4((it.mesh->boundsMin + it.mesh->boundsMax) * 0.5f, 1.0f));
    // Baked props after the loose ones (they are sorted by tile, not distance), before the ground.
    float order = static_cast<float>(&it - opaque_.data());
    it.sortKey = it.batch ? 1e11f - order : it.chunked ? 1e12f - order : glm::dot(c - camPos, c - camPos);
  }
  std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) { return a.sortKey < b.sortKey; });
  drawItems(opaque_);

  // The sky after the opaque scene, at the far plane: its clouds and stars are worked out only
  // for the pixels nothing covers.
  glDepthMask(GL_FALSE);
  const int skyIndex = sky.night ? 1 : 0;
  const SkyUniforms& su = skyU_[skyIndex];
  glUseProgram(sky_[skyIndex]);
  glm::mat4 invVp = glm::inverse(viewProj);
  glUniformMatrix4fv(su.invViewProj, 1, GL_FALSE, glm::value_ptr(invVp));
  glUniform3fv(su.zenith, 1, glm::value_ptr(sky.zenith));
  glUniform3fv(su.horizon, 1, glm::value_ptr(sky.horizon));
  glUniform3fv(su.fogColor, 1, glm::value_ptr(sky.fog));
  glUniform3fv(su.sunDir, 1, glm::value_ptr(sunDir_));
  glUniform1f(su.time, timeS);
  glBindTexture(GL_TEXTURE_2D, cloudTexture_);
  boundTex = cloudTexture_;
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  // Ground decals: blob shadows and skid marks.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -2.0f);
  useProgram(SurfaceMode::Decal);
  glm::mat4 identity(1.0f);
  glm::vec4 white(1.0f);
  glUniform2f(u->texOffset, 0.0f, 0.0f);
  updateSkidMarks();
  if (skidIndexCount_) {
    glUniformMatrix4fv(u->model, 1, GL_FALSE, glm::value_ptr(identity));
    glUniform4fv(u->tint, 1, glm::value_ptr(white));
    glBindVertexArray(skidVao_);
    glDrawElements(GL_TRIANGLES, skidIndexCount_, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += skidIndexCount_ / 3;
  }
  if (q.shadows != ShadowKind::None) {
    glm::vec4 shade(1.0f, 1.0f, 1.0f, mapped ? 0.45f : 1.0f);  // a softer contact blob under mapped shadows
    glUniform4fv(u->tint, 1, glm::value_ptr(shade));
    for (const glm::mat4& b : blobs_) {
      if (glm::length(glm::vec3(b[3]) - camPos) > q.drawDistanceM) continue;
      glUniformMatrix4fv(u->model, 1, GL_FALSE, glm::value_ptr(b));
      drawMesh(blob_, b, nullptr, camPos, q.drawDistanceM);
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);

  // Glows and flames, additive.
  glBlendFunc(GL_ONE, GL_ONE);
  useProgram(SurfaceMode::Glow);
  if (sky.night) drawItems(glows_);
  glm::vec4 flameTint(1.0f, 1.0f, 1.0f, 1.6f);
  glUniform4fv(u->tint, 1, glm::value_ptr(flameTint));
  for (const glm::mat4& f : flames_) {
    glUniformMatrix4fv(u->model, 1, GL_FALSE, glm::value_ptr(f));
    drawMesh(flame_, f, nullptr, camPos, q.drawDistanceM);
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glUseProgram(0);

  // Scale up to the target, smoothing edges on the way where the level asks for it.
  if (q.fxaa) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, targetSize.x, targetSize.y);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(fxaaProgram_);
    glUniform2f(fxaaTexel_, 1.0f / static_cast<float>(size.x), 1.0f / static_cast<float>(size.y));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
  } else {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, targetSize.x, targetSize.y, GL_COLOR_BUFFER_BIT,
                      size == targetSize ? GL_NEAREST : GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, targetSize.x, targetSize.y);
}

}  // namespace dr

#include "view/render/static_batches.h"

#include <map>
#include <string>

#include "view/render/gpu_mesh_cache.h"

namespace dr {
namespace {

uint64_t signatureOf(const Renderer* r) { return r->serial() * 0x9E3779B97F4A7C15ull; }

}  // namespace

bool StaticBatches::batchable(std::string_view mesh) {
  for (std::string_view n : {"tree_pine", "tree_round", "tree", "rock", "building", "street_light", "fence", "hill"})
    if (mesh == n) return true;
  return false;
}

bool StaticBatches::beginFrame(const Scene& scene) {
  if (scene_ != &scene) release();
  scene_ = &scene;
  pending_.clear();
  metCount_ = 0;
  metSignature_ = 0;
  return ready_;
}

void StaticBatches::met(const Renderer& r) {
  ++metCount_;
  metSignature_ += signatureOf(&r);
}

bool StaticBatches::stillValid() {
  if (ready_ && (metCount_ != bakedCount_ || metSignature_ != bakedSignature_)) release();
  return ready_;
}

void StaticBatches::release() {
  for (Batch& b : batches_) releaseMesh(b.mesh);
  batches_.clear();
  ready_ = false;
}

void StaticBatches::build() {
  release();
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
  std::map<std::string, ViewMesh, std::less<>> sources;
  std::map<uint32_t, ViewMesh> blocks;
  auto sourceOf = [&](const Prop& p) -> const ViewMesh& {
    if (p.renderer->mesh == "building") {
      auto it = blocks.find(p.buildingKey);
      if (it == blocks.end()) it = blocks.emplace(p.buildingKey, buildingMesh(p.buildingKey)).first;
      return it->second;
    }
    auto it = sources.find(p.renderer->mesh);
    if (it == sources.end()) it = sources.emplace(p.renderer->mesh, *buildProceduralMesh(p.renderer->mesh)).first;
    return it->second;
  };
  struct Group {
    std::vector<const Prop*> props;
    std::size_t vertices = 0, indices = 0;
  };
  std::map<Key, Group> groups;
  bakedSignature_ = 0;
  for (const Prop& p : pending_) {
    bakedSignature_ += signatureOf(p.renderer);
    const ViewMesh& src = sourceOf(p);
    Group& g = groups[{p.texture, p.tint, p.castShadows}];
    g.props.push_back(&p);
    g.vertices += src.vertices.size();
    g.indices += src.indices.size();
  }
  // A course's props come to tens of megabytes of vertices in world space: each batch is made at
  // its exact size and let go once the GPU has it, so no more than one is held at a time.
  std::vector<uint32_t> tiled;
  for (auto& [key, g] : groups) {
    ViewMesh mesh;
    mesh.vertices.reserve(g.vertices);
    mesh.indices.reserve(g.indices);
    for (const Prop* p : g.props) {
      const ViewMesh& src = sourceOf(*p);
      auto base = static_cast<uint32_t>(mesh.vertices.size());
      glm::mat3 nm(p->model);
      for (ViewVertex v : src.vertices) {
        v.position = glm::vec3(p->model * glm::vec4(v.position, 1.0f));
        v.normal = glm::normalize(nm * v.normal);  // what the shader would make of the model matrix
        v.uv += p->texOffset;
        mesh.vertices.push_back(v);
      }
      // A mirroring scale turns the triangles inside out; the bake turns them back, since the
      // batches are drawn without their back faces.
      const bool mirrored = glm::determinant(nm) < 0.0f;
      for (std::size_t t = 0; t + 2 < src.indices.size(); t += 3)
        for (std::size_t c : {t, mirrored ? t + 2 : t + 1, mirrored ? t + 1 : t + 2}) mesh.indices.push_back(base + src.indices[c]);
    }
    std::vector<MeshData::Chunk> tiles = tileTriangles(mesh.vertices, mesh.indices, kGroundTileM, tiled);
    mesh.indices.swap(tiled);
    mesh.computeBounds();
    Batch b{uploadMesh(mesh), key.tint, key.texture, key.casts};
    b.mesh.chunks = std::move(tiles);
    batches_.push_back(std::move(b));
  }
  bakedCount_ = pending_.size();
  ready_ = true;
}

}  // namespace dr

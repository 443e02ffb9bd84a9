/*
 * Hands out the GPU mesh a renderer should draw. The procedural meshes, flame and blob are
 * uploaded by init, while building blocks and scene builders' meshes are uploaded when meshFor
 * first meets them. Buildings and procedural meshes stay until shutdown; an upload from a
 * MeshFilter goes once its source has expired, either in releaseUnused or when meshFor finds its
 * address taken again.
 */
#include "view/render/gpu_mesh_cache.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"

namespace dr {

// The lengths of the matrix columns are the block's scale along each axis. A block 18 by 9 and 34
// high gives 18/4.5 = 4, 9/4.5 = 2 and 34/3.4 = 10, so the key is 0xA0204. The clamps keep each
// count within its own byte, which buildingMesh relies on to unpack them.
uint32_t buildingKey(const glm::mat4& w) {
  auto count = [](float len, float every, int most) {
    return std::clamp(static_cast<int>(std::round(len / every)), 1, most);
  };
  int cx = count(glm::length(glm::vec3(w[0])), 4.5f, 16), cz = count(glm::length(glm::vec3(w[2])), 4.5f, 16);
  int st = count(glm::length(glm::vec3(w[1])), 3.4f, 32);
  return static_cast<uint32_t>(cx | (cz << 8) | (st << 16));
}

ViewMesh buildingMesh(uint32_t key) {
  return buildBuildingMesh(static_cast<int>(key & 0xff), static_cast<int>((key >> 8) & 0xff), static_cast<int>(key >> 16));
}

void GpuMeshCache::init() {
  for (auto name : proceduralMeshNames())
    if (auto m = buildProceduralMesh(name)) procedural_.emplace(std::string(name), uploadMesh(*m));
  flame_ = uploadMesh(buildFlameMesh());
  blob_ = uploadMesh(buildBlobMesh());
}

void GpuMeshCache::shutdown() {
  for (auto& [n, m] : procedural_) releaseMesh(m);
  procedural_.clear();
  for (auto& [k, m] : buildings_) releaseMesh(m);
  buildings_.clear();
  for (auto& [p, m] : uploaded_) releaseMesh(m);
  uploaded_.clear();
  releaseMesh(flame_);
  releaseMesh(blob_);
}

// The pointer stays good while other meshes are added, as neither kind of map moves its elements;
// releasing the entry ends it.
const GpuMesh* GpuMeshCache::meshFor(const Renderer& r, const SceneObject& o) {
  if (r.mesh == "building") {
    uint32_t key = buildingKey(o.worldMatrix());
    auto it = buildings_.find(key);
    if (it == buildings_.end()) it = buildings_.emplace(key, uploadMesh(buildingMesh(key))).first;
    return &it->second;
  }
  if (!r.mesh.empty()) {
    auto it = procedural_.find(r.mesh);
    if (it != procedural_.end()) return &it->second;
  }
  auto* mf = o.get<MeshFilter>();
  if (!mf) return nullptr;
  const std::shared_ptr<const MeshSource>& source = mf->source;
  if (!source) return nullptr;
  auto it = uploaded_.find(source.get());
  if (it != uploaded_.end() && it->second.source.expired()) {
    releaseMesh(it->second);  // an old source's address reused by a new one
    uploaded_.erase(it);
    it = uploaded_.end();
  }
  if (it == uploaded_.end()) it = uploaded_.emplace(source.get(), uploadMesh(source)).first;
  return it->second.indexCount ? &it->second : nullptr;
}

void GpuMeshCache::releaseUnused() {
  for (auto it = uploaded_.begin(); it != uploaded_.end();) {
    if (it->second.source.expired()) {
      // GpuMesh has no destructor to free its buffers, so they go before the entry that names
      // them.
      releaseMesh(it->second);
      it = uploaded_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace dr

#pragma once
// Every mesh the renderer draws, uploaded once: the procedural ones by name, building blocks by
// their window grid, and the scene builders' meshes for as long as anything holds their source.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "view/render/gpu_mesh.h"

namespace dr {

class Renderer;
class SceneObject;

// A building block's window grid (columns along x and z, storeys) from its world matrix: windows a
// few metres apart whatever size the scene makes the block.
uint32_t buildingKey(const glm::mat4& world);
ViewMesh buildingMesh(uint32_t key);

class GpuMeshCache {
public:
  void init();
  void shutdown();

  // The mesh `r` on `o` draws, or nullptr if it names none.
  const GpuMesh* meshFor(const Renderer& r, const SceneObject& o);
  const GpuMesh& procedural(std::string_view name) const { return procedural_.find(name)->second; }
  const GpuMesh& flame() const { return flame_; }
  const GpuMesh& blob() const { return blob_; }

  // Lets go of the uploads whose source nothing holds any more.
  void releaseUnused();

private:
  std::map<std::string, GpuMesh, std::less<>> procedural_;
  std::map<uint32_t, GpuMesh> buildings_;
  std::unordered_map<const MeshSource*, GpuMesh> uploaded_;
  GpuMesh flame_, blob_;
};

}  // namespace dr

#pragma once
// Rendering settings the game touches: renderers with their own material instances, cameras,
// lights and the scene's sky. The view turns these into pixels; headless runs keep them as data.
#include <glm/glm.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component.h"

namespace dr {

struct Material {
  std::string name;      // "road_asphalt", "grass", "quad_red" ...: the view's procedural look
  glm::vec4 color{1.0f};
  glm::vec2 mainTexOffset{0.0f};
  // Only the main texture scrolls in our materials.
  void setTextureOffset(std::string_view property, glm::vec2 offset) {
    if (property == "_MainTex") mainTexOffset = offset;
  }
};

// Draws a procedural mesh; `mesh` names a generator of the view ("quad_bike", "coin", "tree",
// "route:GreenTrackForward/2" ...). `materials` are this renderer's own instances.
class Renderer : public Component {
public:
  Renderer() : serial_(nextSerial()) {}

  std::string mesh;
  std::vector<Material> materials;
  bool castShadows = true;

  // Never shared by two renderers of one process. Their addresses are: a scene made in place
  // of the last one puts its props where the old ones were, and what the view keeps of a prop
  // must not take the new one for the old.
  uint64_t serial() const { return serial_; }

private:
  static uint64_t nextSerial() {
    static std::atomic<uint64_t> last{0};
    return ++last;
  }
  uint64_t serial_;
};

// A triangle mesh made by a scene builder (terrain, road ribbons).
struct MeshData {
  struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 color;  // tint; the material's procedural texture multiplies it
  };
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
  // Optional split into chunks for culling: [first index, count, bounds].
  struct Chunk {
    uint32_t firstIndex, indexCount;
    glm::vec3 boundsMin, boundsMax;
  };
  std::vector<Chunk> chunks;
};

// Makes a scene builder's mesh whenever something needs it, and keeps nothing of it: the view
// uploads its own copy and lets the made one go, holding on to the source for as long as a scene
// does (and could make the mesh again). Shared and immutable, so the view uploads it once however
// many scenes use it, and runs without a view never make it.
class MeshSource {
public:
  explicit MeshSource(std::function<std::shared_ptr<const MeshData>()> make) : make_(std::move(make)) {}
  std::shared_ptr<const MeshData> make() const { return make_(); }

private:
  std::function<std::shared_ptr<const MeshData>()> make_;
};

// Gives the Renderer on the same object its mesh when `Renderer::mesh` is empty.
class MeshFilter : public Component {
public:
  std::shared_ptr<const MeshSource> source;
};

class Camera : public Component {
public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1200.0f;
  int depth = 0;  // the active camera with the highest depth renders the scene
};

enum class LightKind { Directional, Point, Spot };

class Light : public Component {
public:
  LightKind kind = LightKind::Point;
  glm::vec3 color{1.0f, 0.9f, 0.7f};
  float intensity = 1.0f;
  float range = 20.0f;
};

struct SkyMaterial {
  std::string name;  // "SkyboxSunny", "SkyboxNight"
  bool night = false;
  glm::vec3 zenith{0.25f, 0.45f, 0.85f};
  glm::vec3 horizon{0.75f, 0.85f, 0.95f};
  glm::vec3 fog{0.7f, 0.8f, 0.9f};
};

struct RenderSettings {
  const SkyMaterial* skybox = nullptr;
  float fogDensity = 0.004f;
};

// Graphics quality presets, index 0 to 4; what they change lives in the view.
inline constexpr int kQualityLevels = 5;

}  // namespace dr

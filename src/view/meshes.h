#pragma once
// The game's procedural art: every named mesh a Renderer may ask for, built in code from a few
// primitives with flat-shaded faces for the low-poly look. Generators are pure CPU so tests can
// check the geometry without a display.
#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace dr {

struct ViewVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  // rgb: the part's own colour; a: how much the renderer's material colour tints it (paint).
  glm::vec4 color;
  // Light the part gives off at night (windows, lamps); scaled down by day.
  float emissive;
};

struct ViewMesh {
  std::vector<ViewVertex> vertices;
  std::vector<uint32_t> indices;
  glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
  // Drawn additively and unlit (lamp halos, flames).
  bool glow = false;

  std::size_t triangleCount() const { return indices.size() / 3; }
  void computeBounds();
};

// Nominal radius of the "wheel" mesh; the renderer scales it to each wheel's radius.
inline constexpr float kWheelMeshRadiusM = 0.36f;

// The names the view can build; anything else comes from a MeshFilter.
std::vector<std::string_view> proceduralMeshNames();
std::optional<ViewMesh> buildProceduralMesh(std::string_view name);

// Window cells across (and down) the "building_windows" texture.
inline constexpr int kWindowCellsPerTexture = 8;

// A unit "building" block whose facades show a window grid of that many columns a side and
// storeys (the renderer picks them from the object's scale) through the window texture.
ViewMesh buildBuildingMesh(int colsX, int colsZ, int storeys);

// Nitro flame behind an exhaust, pointing down -Z from the origin; unit length.
ViewMesh buildFlameMesh();
// A flat disc on y = 0 of radius 1, for blob shadows.
ViewMesh buildBlobMesh();

}  // namespace dr

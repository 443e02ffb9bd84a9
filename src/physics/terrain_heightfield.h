#pragma once
// A world's ground as a regular grid of heights: the one surface that the terrain mesh, the
// road ribbons and the physics heightfield all sample, so what is drawn is what is driven on.
#include <glm/glm.hpp>

#include <vector>

namespace dr {

struct TerrainHeightfield {
  int samplesX = 0;
  int samplesZ = 0;
  float cellM = 1.0f;
  glm::vec3 originWS{0.0f};  // world position of sample (0, 0); heights are added to its y
  std::vector<float> heights;  // samplesX * samplesZ, x fastest

  float sample(int ix, int iz) const { return heights[static_cast<size_t>(iz) * samplesX + ix]; }
  bool contains(float xWS, float zWS) const;
  // Height of the ground at a world point, interpolated over the same two triangles per cell
  // as the physics heightfield (diagonal from (i+1, j) to (i, j+1)); clamped at the edges.
  float heightAt(float xWS, float zWS) const;
  glm::vec3 normalAt(float xWS, float zWS) const;
};

}  // namespace dr

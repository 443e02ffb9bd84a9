/*
 * Answers bounds, height and normal queries by turning world x and z into fractional cell
 * coordinates; normalAt takes its slopes from heightAt.
 */
#include "physics/terrain_heightfield.h"

#include <algorithm>
#include <cmath>

namespace dr {

bool TerrainHeightfield::contains(float xWS, float zWS) const {
  const float fx = (xWS - originWS.x) / cellM;
  const float fz = (zWS - originWS.z) / cellM;
  return fx >= 0.0f && fz >= 0.0f && fx <= float(samplesX - 1) && fz <= float(samplesZ - 1);
}

float TerrainHeightfield::heightAt(float xWS, float zWS) const {
  if (samplesX < 2 || samplesZ < 2) return originWS.y;
  const float fx = std::clamp((xWS - originWS.x) / cellM, 0.0f, float(samplesX - 1));
  const float fz = std::clamp((zWS - originWS.z) / cellM, 0.0f, float(samplesZ - 1));
  // Stopping at samplesX - 2 keeps ix + 1 in range on the far edge: with 5 samples, fx = 4 gives
  // ix = 3 and u = 1.
  const int ix = std::min(int(fx), samplesX - 2);
  const int iz = std::min(int(fz), samplesZ - 2);
  const float u = fx - float(ix);
  const float v = fz - float(iz);
  const float h00 = sample(ix, iz), h10 = sample(ix + 1, iz);
  const float h01 = sample(ix, iz + 1), h11 = sample(ix + 1, iz + 1);
  float h;
  // With h00 = 0, h10 = 2 and h01 = 4, the point u = 0.25, v = 0.5 gives 0.5 + 2 = 2.5.
  if (u + v <= 1.0f)
    h = h00 + (h10 - h00) * u + (h01 - h00) * v;
  else
    h = h11 + (h01 - h11) * (1.0f - u) + (h10 - h11) * (1.0f - v);
  return originWS.y + h;
}

glm::vec3 TerrainHeightfield::normalAt(float xWS, float zWS) const {
  const float e = cellM * 0.5f;
  const float dx = heightAt(xWS + e, zWS) - heightAt(xWS - e, zWS);
  const float dz = heightAt(xWS, zWS + e) - heightAt(xWS, zWS - e);
  return glm::normalize(glm::vec3(-dx, 2.0f * e, -dz));
}

}  // namespace dr

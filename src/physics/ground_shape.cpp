#include "physics/ground_shape.h"

#include <algorithm>

namespace dr {

GroundShape::GroundShape(int samplesX, int samplesZ, const float* heights, btScalar minHeight, btScalar maxHeight)
    : btHeightfieldTerrainShape(samplesX, samplesZ, heights, minHeight, maxHeight, 1, false) {}

void GroundShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                      const btVector3& aabbMax) const {
  if (m_flipQuadEdges || m_useDiamondSubdivision || m_useZigzagSubdivision || m_flipTriangleWinding) {
    btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
    return;
  }
  // The cells Bullet's walk takes: the box in grid units, rounded to the nearest grid points,
  // one more each way, within the grid.
  const btVector3 inverse(1.f / m_localScaling[0], 1.f / m_localScaling[1], 1.f / m_localScaling[2]);
  btVector3 lo = aabbMin * inverse, hi = aabbMax * inverse;
  lo += m_localOrigin;
  hi += m_localOrigin;
  int qlo[3], qhi[3];
  quantizeWithClamp(qlo, lo, 0);
  quantizeWithClamp(qhi, hi, 1);
  const int startX = std::max(0, qlo[0] - 1), endX = std::min(m_heightStickWidth - 1, qhi[0] + 1);
  const int startZ = std::max(0, qlo[2] - 1), endZ = std::min(m_heightStickLength - 1, qhi[2] + 1);

  const btScalar halfX = -m_width / btScalar(2.0), halfZ = -m_length / btScalar(2.0);
  const btScalar originY = m_localOrigin.getY();
  auto corner = [&](int x, int z, btVector3& out) {
    out.setValue(halfX + x, m_heightfieldDataFloat[(z * m_heightStickWidth) + x] - originY, halfZ + z);
    out *= m_localScaling;
  };
  // Bullet's test of a triangle's height range against the box's, comparison for comparison.
  const Range boxUp(aabbMin[1], aabbMax[1]);
  auto range = [](btScalar a, btScalar b, btScalar c) {
    if (a > b) return b > c ? Range(c, a) : a > c ? Range(b, a) : Range(b, c);
    return a > c ? Range(c, b) : b > c ? Range(a, b) : Range(a, c);
  };
  for (int z = startZ; z < endZ; ++z)
    for (int x = startX; x < endX; ++x) {
      // The second triangle takes two corners from the array as the callback left it.
      btVector3 v[3];
      corner(x, z, v[0]);
      corner(x, z + 1, v[1]);
      corner(x + 1, z, v[2]);
      Range up = range(v[0][1], v[1][1], v[2][1]);
      if (up.overlaps(boxUp)) callback->processTriangle(v, 2 * x, z);
      v[0] = v[2];
      corner(x + 1, z + 1, v[2]);
      up.min = btMin(up.min, v[2][1]);
      up.max = btMax(up.max, v[2][1]);
      if (up.overlaps(boxUp)) callback->processTriangle(v, 2 * x + 1, z);
    }
}

}  // namespace dr

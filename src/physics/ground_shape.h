#pragma once
// The ground's heightfield as Bullet sees it, with a quicker walk over the triangles under a
// box, which each body touching the ground asks for at every step. Bullet's own walk fetches
// each corner through two calls and a switch on the up axis, five corners a cell; this one
// reads the heights directly and hands the callback the same triangles in the same order, with
// the same corners to the bit and the same part and triangle numbers.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

namespace dr {

// Heights are floats, x fastest, y up; the grid's cells split along the diagonal from (x+1, z)
// to (x, z+1), as Bullet's default.
class GroundShape final : public btHeightfieldTerrainShape {
public:
  GroundShape(int samplesX, int samplesZ, const float* heights, btScalar minHeight, btScalar maxHeight);

  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                           const btVector3& aabbMax) const override;
};

}  // namespace dr

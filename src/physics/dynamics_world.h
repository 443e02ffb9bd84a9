#pragma once
// Bullet's dynamics world without its walks over every collision object in each step. A race
// world holds a few moving bodies among hundreds of static colliders (buildings, the ground,
// trigger volumes) that sleep, and Bullet's step visits each of them four times (bounds,
// kinematic state, islands twice) only to pass it by. Here those walks visit just the objects
// that can take part (those not static, kinematic ones, anything awake), in the order of the
// world's object array, and do to each what Bullet's own walks do: the same step to the bit.
// Bodies that do not sweep for continuous collision are not predicted for it either.
// What this rests on: an object added static, not kinematic and asleep stays so while it is in
// the world, as Bullet itself keeps it (it wakes no static object); to change that, take it out
// and add it again.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace dr {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
  DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config);
  ~DynamicsWorld() override;

  void addCollisionObject(btCollisionObject* object, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;
  void removeCollisionObject(btCollisionObject* object) override;

  void updateAabbs() override;

protected:
  void saveKinematicState(btScalar timeStep) override;
  // Only a body with a motion threshold for continuous collision can make predictive contacts;
  // Bullet predicts every other body's motion too, only to set it aside.
  void createPredictiveContacts(btScalar timeStep) override;

private:
  class Islands;

  void noteAdded(btCollisionObject& object);
  void noteRemoved(const btCollisionObject& object);
  // The objects that take part, in the order of the world's array: it orders their bounds
  // updates (and so the pairs they find) and numbers their islands.
  const std::vector<btCollisionObject*>& partakers();

  std::vector<btCollisionObject*> partakers_;
  std::vector<btRigidBody*> continuous_;
};

}  // namespace dr

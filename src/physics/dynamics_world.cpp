#include "physics/dynamics_world.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <new>

namespace dr {

// Bullet's islands (numbering the objects that are neither static nor kinematic, in array
// order, and telling the rest apart with an island tag of -1) over the objects that take part.
class DynamicsWorld::Islands final : public btSimulationIslandManager {
public:
  explicit Islands(DynamicsWorld& world) : world_(&world) {}

  void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
    int index = 0;
    for (btCollisionObject* o : world_->partakers()) {
      if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
      o->setCompanionId(-1);
      o->setHitFraction(btScalar(1.0));
    }
    initUnionFind(index);
    findUnions(dispatcher, colWorld);
  }

  void storeIslandActivationState(btCollisionWorld*) override {
    int index = 0;
    for (btCollisionObject* o : world_->partakers()) {
      if (!o->isStaticOrKinematicObject()) {
        o->setIslandTag(getUnionFind().find(index));
        // Where the islands' builder finds the object: its place in the world's array.
        getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
        o->setCompanionId(-1);
        ++index;
      } else {
        o->setIslandTag(-1);
        o->setCompanionId(-2);
      }
    }
  }

private:
  DynamicsWorld* world_;
};

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
  // The base made a manager of its own; it frees ours as it would have freed that.
  m_islandManager->~btSimulationIslandManager();
  btAlignedFree(m_islandManager);
  m_islandManager = new (btAlignedAlloc(sizeof(Islands), 16)) Islands(*this);
  m_ownsIslandManager = true;
  partakers_.reserve(16);
  continuous_.reserve(16);
}

DynamicsWorld::~DynamicsWorld() = default;

void DynamicsWorld::noteAdded(btCollisionObject& o) {
  if (o.isStaticObject() && !o.isKinematicObject() && !o.isActive()) {
    // What Bullet's walks would write into it at each step, written once.
    o.setIslandTag(-1);
    o.setCompanionId(-2);
    o.setHitFraction(btScalar(1.0));
    return;
  }
  partakers_.push_back(&o);
}

void DynamicsWorld::noteRemoved(const btCollisionObject& o) {
  auto it = std::find(partakers_.begin(), partakers_.end(), &o);
  if (it != partakers_.end()) partakers_.erase(it);
}

// Rigid bodies come this way too, once addRigidBody has put them to sleep or not.
void DynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  noteAdded(*object);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
  noteRemoved(*body);
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

// Bodies go through removeRigidBody as well.
void DynamicsWorld::removeCollisionObject(btCollisionObject* object) {
  noteRemoved(*object);
  btDiscreteDynamicsWorld::removeCollisionObject(object);
}

const std::vector<btCollisionObject*>& DynamicsWorld::partakers() {
  // A handful, nearly always in order already: objects leaving the array move its last one
  // into their place.
  for (std::size_t i = 1; i < partakers_.size(); ++i)
    for (std::size_t k = i; k > 0 && partakers_[k - 1]->getWorldArrayIndex() > partakers_[k]->getWorldArrayIndex(); --k)
      std::swap(partakers_[k - 1], partakers_[k]);
  return partakers_;
}

void DynamicsWorld::updateAabbs() {
  if (m_forceUpdateAllAabbs) {
    btDiscreteDynamicsWorld::updateAabbs();
    return;
  }
  for (btCollisionObject* o : partakers())
    if (o->isActive()) updateSingleAabb(o);
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
  for (btCollisionObject* o : partakers()) {
    btRigidBody* body = btRigidBody::upcast(o);
    if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
      body->saveKinematicState(timeStep);
  }
}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
  releasePredictiveContacts();
  continuous_.clear();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    // All that Bullet's walk does to a body whose threshold is nil.
    if (body->getCcdSquareMotionThreshold() == btScalar(0))
      body->setHitFraction(btScalar(1.0));
    else
      continuous_.push_back(body);
  }
  if (!continuous_.empty()) createPredictiveContactsInternal(continuous_.data(), int(continuous_.size()), timeStep);
}

}  // namespace dr

/*
 * Adds each collider to the scene's physics world when it wakes and removes it when it is
 * destroyed.
 */
#include "physics/colliders.h"

#include "engine/object.h"
#include "engine/scene.h"
#include "physics/physics_world.h"

namespace dr {

namespace {
// With no physics world in the scene there is nothing to remove.
void forget(Component& c) {
  if (auto* w = dynamic_cast<PhysicsWorld*>(c.scene().physics())) w->removeCollider(c);
}
}  // namespace

void BoxCollider::awake() { PhysicsWorld::of(scene()).addCollider(*this); }
void BoxCollider::onDestroy() {
  forget(*this);
  handle = nullptr;
}

void SphereCollider::awake() { PhysicsWorld::of(scene()).addCollider(*this); }
void SphereCollider::onDestroy() {
  forget(*this);
  handle = nullptr;
}

}  // namespace dr

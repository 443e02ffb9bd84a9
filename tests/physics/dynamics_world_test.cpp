// The dynamics world passes the static colliders by in its step's walks over the world's
// objects: a pile of bodies falling among static boxes, islands merging, bodies falling asleep
// and woken again, must come out of it to the bit as out of Bullet's own world.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "physics/dynamics_world.h"

namespace dr {
namespace {

// One world and everything in it, built the same way whichever world class runs it.
struct Rig {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  btBoxShape groundShape{btVector3(60.0f, 1.0f, 60.0f)};
  btBoxShape boxShape{btVector3(0.5f, 0.4f, 0.7f)};
  btSphereShape ballShape{0.45f};
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::unique_ptr<btRigidBody> pusher;  // kinematic, driven through the pile

  explicit Rig(bool ours) {
    if (ours)
      world = std::make_unique<DynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    else
      world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    world->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    world->setForceUpdateAllAabbs(false);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> across(-6.0f, 6.0f), up(0.0f, 1.0f);
    // Static boxes asleep, as the game adds them, and a few left awake, as Bullet adds them.
    auto addStatic = [&](btCollisionShape& shape, const btVector3& at) {
      auto co = std::make_unique<btCollisionObject>();
      co->setCollisionShape(&shape);
      co->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), up(rng)), at));
      if (statics.size() % 5 != 4) co->setActivationState(ISLAND_SLEEPING);
      world->addCollisionObject(co.get());
      statics.push_back(std::move(co));
    };
    auto addBody = [&](btCollisionShape& shape, const btVector3& at) {
      btVector3 inertia;
      shape.calculateLocalInertia(2.0f, inertia);
      auto body = std::make_unique<btRigidBody>(2.0f, nullptr, &shape, inertia);
      body->setWorldTransform(btTransform(btQuaternion(btVector3(1, 0, 0), up(rng)), at));
      // Some sweep for continuous collision, and make predictive contacts when falling fast.
      if (bodies.size() % 4 == 1) {
        body->setCcdMotionThreshold(0.05f);
        body->setCcdSweptSphereRadius(0.3f);
      }
      world->addRigidBody(body.get());
      bodies.push_back(std::move(body));
    };
    addStatic(groundShape, btVector3(0.0f, -1.0f, 0.0f));
    // Bodies and static boxes added in turns, so that the world's array mixes them.
    for (int i = 0; i < 40; ++i) {
      addStatic(boxShape, btVector3(across(rng), 0.4f, across(rng)));
      if (i % 3 == 0) addBody(i % 2 ? static_cast<btCollisionShape&>(ballShape) : boxShape,
                              btVector3(across(rng) * 0.3f, 2.0f + 1.5f * i * up(rng), across(rng) * 0.3f));
    }
    pusher = std::make_unique<btRigidBody>(0.0f, nullptr, &boxShape);
    pusher->setCollisionFlags(pusher->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    pusher->setActivationState(DISABLE_DEACTIVATION);
    pusher->setWorldTransform(btTransform::getIdentity());
    world->addRigidBody(pusher.get());
  }

  ~Rig() {
    for (auto& b : bodies)
      if (b->isInWorld()) world->removeRigidBody(b.get());
    world->removeRigidBody(pusher.get());
    for (auto& s : statics)
      if (s->getBroadphaseHandle()) world->removeCollisionObject(s.get());
  }

  void step(int n) {
    // The pusher sweeps through the pile and out again, waking what it meets.
    const float t = 0.02f * float(n);
    pusher->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(-12.0f + 0.1f * float(n % 240), 0.6f, 0.3f * t)));
    if (n == 150) {
      // Objects leaving move the array's last ones into their places, out of their first order.
      for (int i = 1; i < 12; i += 2) world->removeCollisionObject(statics[size_t(i)].get());
      world->removeRigidBody(bodies[3].get());
    }
    if (n == 200) world->addRigidBody(bodies[3].get());
    world->stepSimulation(0.02f, 0);
  }
};

bool sameBits(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, sizeof(float) * 3) == 0; }

TEST(DynamicsWorld, StepsBodiesAmongStaticCollidersExactlyAsBulletsOwnWorld) {
  Rig bullet(false), ours(true);
  int sleptAtSomePoint = 0, contacts = 0;
  for (int n = 0; n < 900; ++n) {
    bullet.step(n);
    ours.step(n);
    for (size_t i = 0; i < bullet.bodies.size(); ++i) {
      const btRigidBody &a = *bullet.bodies[i], &b = *ours.bodies[i];
      const btTransform &ta = a.getWorldTransform(), &tb = b.getWorldTransform();
      ASSERT_TRUE(sameBits(ta.getOrigin(), tb.getOrigin()) && sameBits(ta.getBasis()[0], tb.getBasis()[0]) &&
                  sameBits(ta.getBasis()[1], tb.getBasis()[1]) && sameBits(ta.getBasis()[2], tb.getBasis()[2]) &&
                  sameBits(a.getLinearVelocity(), b.getLinearVelocity()) &&
                  sameBits(a.getAngularVelocity(), b.getAngularVelocity()))
          << "body " << i << " apart at step " << n;
      ASSERT_EQ(a.getActivationState(), b.getActivationState()) << "body " << i << " at step " << n;
      if (a.getActivationState() == ISLAND_SLEEPING) ++sleptAtSomePoint;
    }
    contacts += bullet.dispatcher.getNumManifolds();
  }
  // The scene did what it is for: bodies touched and slept.
  EXPECT_GT(sleptAtSomePoint, 0);
  EXPECT_GT(contacts, 0);
}

}  // namespace
}  // namespace dr

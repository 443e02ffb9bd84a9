#pragma once
// The scene's Bullet world. Colliders register themselves here when they wake; trigger volumes
// are paired with the colliders that reach them and their overlaps compared step by step to
// produce the enter and exit events; moving bodies (vehicles) are rigid bodies owned by their
// component, and the colliders on their object or its children follow them as sensors. The
// terrain and props are static. Hidden objects leave the world while hidden and never send or
// receive events.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
class btCollisionShape;
class btRigidBody;
class btActionInterface;
class btTransform;
class btVehicleRaycaster;

namespace dr {

class Component;
class SceneObject;

// Collision groups. Rays that stand for wheels and ground probes see only solid things.
namespace collision {
inline constexpr int kStatic = 1 << 0;   // terrain, props, solid colliders without a body
inline constexpr int kBody = 1 << 1;     // rigid bodies (vehicles)
inline constexpr int kRay = 1 << 4;      // solid queries
}  // namespace collision

struct RayHit {
  glm::vec3 pointWS{0.0f};
  glm::vec3 normalWS{0.0f, 1.0f, 0.0f};
  float fraction = 1.0f;
  SceneObject* object = nullptr;  // null for terrain and props
};

class PhysicsWorld : public ScenePhysics {
public:
  static constexpr float kNoGround = -std::numeric_limits<float>::infinity();

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  // The scene's world, created and installed on first use.
  static PhysicsWorld& of(Scene& scene);

  void step(float fixedDtS) override;
  void deliverTriggerEvents() override;
  // Drops every overlapping pair in one pass, so that the colliders leaving one by one after
  // it do not each search all the pairs left (a hitch of a millisecond or two at a race's end).
  void sceneEnding() override;

  // Static ground: heights[z * samplesX + x], sample (0,0) at originWS, cellM apart.
  void addHeightfield(std::vector<float> heights, int samplesX, int samplesZ, float cellM, glm::vec3 originWS);

  // Height of the static ground (terrain, props, solid colliders) below (x, z); kNoGround if none.
  float groundHeight(float x, float z) const;
  // The nearest solid hit (static and bodies; trigger volumes ignored).
  std::optional<RayHit> raycast(const glm::vec3& fromWS, const glm::vec3& toWS,
                                int mask = collision::kStatic | collision::kBody) const;

  // The rays of a raycast vehicle's wheels: they see solid ground, solid colliders and the other
  // bodies, never trigger volumes (coins lie on the road) nor `self`. Each ray tests the few
  // solid things directly, as the broadphase would find them, instead of walking a broadphase
  // full of coins and gates. A ray whose nearest hit takes no contact response hits nothing.
  std::unique_ptr<btVehicleRaycaster> makeWheelRaycaster(const btCollisionObject& self);

  // Colliders (called by BoxCollider/SphereCollider on wake and on scene end).
  void addCollider(Component& collider);
  void removeCollider(Component& collider);

  // A moving body owned by `root`'s component. After each step the world writes the body's pose
  // into root (object origin = body origin - rotation * comLocal); a pose set on root from outside
  // moves the body there at rest before the next step.
  int addBody(SceneObject& root, btRigidBody& body, btActionInterface* action, const glm::vec3& comLocal);
  void removeBody(int id);
  // Whether root's pose was changed by someone else since the world last wrote it.
  bool bodyMovedExternally(int id) const;
  // Puts the body at root's pose, at rest, and remembers that pose as written.
  void syncBodyFromObject(int id);
  int bodyCount() const { return static_cast<int>(bodies_.size()); }
  SceneObject* bodyObject(int id) const;  // null once removed

  btDiscreteDynamicsWorld& dynamicsWorld() { return *world_; }
  Scene& scene() const { return *scene_; }

private:
  struct Record;
  struct Body;
  struct Event {
    Record* trigger;
    Record* other;
    bool enter;
  };

  Record* recordOf(const Component& c) const;
  void buildCollisionObject(Record& r);
  void attachToBody(Record& r, int bodyId);
  int bodyOwning(const SceneObject& o) const;
  void syncActive(Record& r);
  void syncStatic(Record& r);
  void syncBodies();
  void writeBodyPoses();
  bool overlapsNow(Record& trigger, Record& other);
  void colliderWorld(const Record& r, glm::vec3& pos, glm::quat& rot) const;
  void gatherSolids() const;

  class WheelRaycaster;

  Scene* scene_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  std::vector<std::unique_ptr<Record>> records_;  // creation order: trigger events follow it
  std::vector<Record*> triggers_;
  std::vector<std::unique_ptr<Body>> bodies_;

  struct StaticPiece;
  std::vector<std::unique_ptr<StaticPiece>> statics_;

  // Collision objects bucketed by their broadphase bounds on a grid across x and z, so that a
  // query tests the few near it.
  struct BoundsGrid {
    static constexpr float kCellM = 16.0f;
    float minX = 0.0f, minZ = 0.0f;
    int nx = 0, nz = 0;
    // A collider's broadphase bounds beside it: most of a cell's colliders are nowhere near a
    // wheel's short ray, and are passed over on these alone.
    struct Item {
      float lo[3], hi[3];
      btCollisionObject* co;
    };
    std::vector<uint32_t> start;  // per cell, into items; one more at the end
    std::vector<Item> items;
    // Calls visit(cell index) for each cell that x0..x1, z0..z1 reaches.
    template <class F> void visitCells(float x0, float x1, float z0, float z1, F&& visit) const {
      if (nx == 0) return;
      const auto cell = [](float v, float min, int n) { return std::clamp(int((v - min) / kCellM), 0, n - 1); };
      const int cx0 = cell(x0, minX, nx), cx1 = cell(x1, minX, nx), cz0 = cell(z0, minZ, nz), cz1 = cell(z1, minZ, nz);
      for (int z = cz0; z <= cz1; ++z)
        for (int x = cx0; x <= cx1; ++x) visit(size_t(z) * size_t(nx) + size_t(x));
    }
  };
  static void fillGrid(BoundsGrid& grid, const std::vector<BoundsGrid::Item>& items);

  // What a solid ray can hit, gathered again after any of it enters, leaves or moves: the
  // ground, always tested; the bodies in the world; and the static solid colliders (hundreds of
  // buildings) on a grid, so that a wheel tests the few under it.
  mutable std::vector<const StaticPiece*> ground_;
  mutable std::vector<btCollisionObject*> solidBodies_;
  mutable BoundsGrid solidGrid_;
  mutable bool solidsStale_ = true;
  mutable uint64_t solidsGathered_ = 0;  // how many times they were
  // A solid ray: from, to, what it ignores and Bullet's nearest-hit callback, whose filter applies.
  struct SolidRay;
  // The nearest hit of the ray: the ground, the bodies when the filter takes them, and the
  // static colliders of the cells crossed.
  void castSolid(SolidRay& ray) const;
  static void castOnGround(const StaticPiece& ground, SolidRay& ray);

  // A body's colliders (sensors) stay out of Bullet's world: moving there, each would search
  // the broadphase trees every step for pairs that only trigger volumes care about. Nothing in
  // Bullet's world needs to meet the volumes either, and each would be one more leaf on the
  // road for every moving body to pass by, so they stay out too. Instead the trigger volumes
  // sit on a grid, rebuilt after any of them enters the world or moves, and each step pairs
  // every sensor with the volumes in the world whose bounds its own reach.
  std::vector<Record*> sensors_;  // creation order
  BoundsGrid triggerGrid_;
  bool triggersStale_ = true;
  struct SensorPair {
    Record* trigger;
    Record* sensor;
  };
  std::vector<SensorPair> sensorPairs_;
  std::vector<BoundsGrid::Item> gridItems_;
  // The solid colliders in the volumes' bounds, found again after either moved, entered or
  // left; they hear of a volume as a body's colliders do.
  std::vector<SensorPair> solidPairs_;
  uint64_t solidsPaired_ = ~uint64_t(0);
  void pairSensors();
  void writeSensorPose(Record& r);

  // Whether a collider is live changes with its enabled flag, its object's activity and its
  // body's presence. Between steps in which no object's activity changed and no body came or
  // went, only the flags are compared, kept beside each other instead of behind three pointers.
  struct Watch {
    const bool* enabled;  // the collider's flag; once the collider ended, a false that stays so
    bool enabledWas;
    bool moving;  // in the world, no body's, and its object not marked static: its pose is followed
  };
  std::vector<Watch> watch_;  // by record
  uint64_t activitySeen_ = ~uint64_t(0);
  bool bodiesChanged_ = true;

  std::vector<Event> events_;
  std::vector<Record*> scratch_;
};

}  // namespace dr

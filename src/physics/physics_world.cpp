#include "physics/physics_world.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/log.h"
#include "engine/object.h"
#include "physics/colliders.h"
#include "physics/dynamics_world.h"
#include "physics/ground_shape.h"

namespace dr {

namespace {

btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// glm's constructor takes w first while Bullet's takes it last, so the order changes in both
// directions.
glm::quat gl(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// The length of each matrix column is the scale of that axis, whatever the rotation. A column (0,
// 0, -2) gives 2, so a mirrored axis comes out positive.
glm::vec3 worldScale(const SceneObject& o) {
  glm::mat4 m = o.worldMatrix();
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

// Compares positions per axis, and rotations by their dot product. q and -q are the same rotation,
// hence the inner abs. With eps 1e-3 the position may differ by 1 mm per axis and the dot product
// by 1e-4 from one.
bool samePose(const glm::vec3& p0, const glm::quat& r0, const glm::vec3& p1, const glm::quat& r1, float eps) {
  return glm::all(glm::lessThanEqual(glm::abs(p0 - p1), glm::vec3(eps))) &&
         std::abs(std::abs(glm::dot(r0, r1)) - 1.0f) <= eps * 0.1f;
}

// What a collision object stands for, in its user index.
enum Kind : int { kKindStaticPiece = 0, kKindRecord = 1, kKindBody = 2 };

// What an ended collider's watch reads for its enabled flag: it never changes, and a record
// without a collider is never live, so the step passes it by.
constexpr bool kEnded = false;

constexpr int kStaticColliderMask = collision::kBody | collision::kRay;
constexpr int kBodyMask = collision::kStatic | collision::kBody | collision::kRay;
constexpr int kStaticPieceMask = collision::kBody | collision::kRay;

// Contact points can be reported while the shapes are still apart, with a positive distance.
// Touching, at distance zero, counts as a hit.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  bool hit = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() <= 0.0f) hit = true;
    return 0.0f;
  }
};

}  // namespace

struct PhysicsWorld::Record {
  Component* collider = nullptr;  // null once its scene ended it
  SceneObject* object = nullptr;
  uint32_t order = 0;
  bool trigger = false;
  glm::vec3 centerScaled{0.0f};
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> co;
  int body = -1;
  glm::vec3 posToRoot{0.0f};  // sensors: pose relative to the body's root object
  glm::quat rotToRoot{1.0f, 0.0f, 0.0f, 0.0f};
  bool inWorld = false;
  bool poseKnown = false;
  glm::vec3 lastObjPos{0.0f};
  glm::quat lastObjRot{1.0f, 0.0f, 0.0f, 0.0f};
  std::vector<Record*> overlaps;  // triggers: what was inside after the last step, by order
  // Sensors: after the last step; trigger volumes: where they stand.
  btVector3 boundsLo{0.0f, 0.0f, 0.0f}, boundsHi{0.0f, 0.0f, 0.0f};

  bool live() const { return collider && collider->enabled && object->activeInHierarchy(); }
  // Rides on a body; never in Bullet's world (see PhysicsWorld::sensors_).
  bool sensor() const { return body >= 0; }
  // Sensors and trigger volumes stay out of Bullet's world; solid colliders are in it.
  bool inBullet() const { return !trigger && !sensor(); }
  void measure() { shape->getAabb(co->getWorldTransform(), boundsLo, boundsHi); }
};

// Ties a scene object to a rigid body that the caller owns: the pointers here are never deleted,
// so the owner must call removeBody before freeing them.
struct PhysicsWorld::Body {
  SceneObject* root = nullptr;
  btRigidBody* body = nullptr;
  btActionInterface* action = nullptr;
  // Centre of mass in the root's frame. Bullet places a body by its centre of mass, the scene by
  // the root, so poses are converted with this both ways.
  glm::vec3 comLocal{0.0f};
  bool inWorld = false;
  // The root's pose when object and simulation last agreed. A difference from it means that the
  // scene moved the object.
  glm::vec3 lastPos{0.0f};
  glm::quat lastRot{1.0f, 0.0f, 0.0f, 0.0f};
};

struct PhysicsWorld::StaticPiece {
  std::vector<float> heights;
  // Heightfields: the grid in the shape's own cell units (it centres itself on its bounds).
  btVector3 cellScale{1.0f, 1.0f, 1.0f};
  btVector3 cellOrigin{0.0f, 0.0f, 0.0f};
  btTransform toLocal = btTransform::getIdentity();  // the inverse of the object's fixed pose
  int cellsX = 0, cellsZ = 0;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> co;
};

struct PhysicsWorld::SolidRay {
  SolidRay(const btVector3& from, const btVector3& to, int mask, const btCollisionObject* self)
      : from(from), to(to), self(self), cb(from, to) {
    cb.m_collisionFilterGroup = collision::kRay;
    cb.m_collisionFilterMask = mask;
  }
  btVector3 from, to;
  const btCollisionObject* self;
  btCollisionWorld::ClosestRayResultCallback cb;
};

namespace {
// Bullet's pools start with room for 4,096 contact manifolds and collision algorithms, about
// 4.4 MB written through at once; a race touches a few dozen. More than this comes from the heap.
btDefaultCollisionConstructionInfo poolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}
}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(&scene),
      config_(std::make_unique<btDefaultCollisionConfiguration>(poolSizes())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get())) {
  world_->setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // Only moving bodies need their bounds refreshed each step; colliders we move ourselves are
  // refreshed where we move them.
  world_->setForceUpdateAllAabbs(false);
  records_.reserve(256);
  triggers_.reserve(128);
  events_.reserve(64);
  scratch_.reserve(32);
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& r : records_)
    if (r->inWorld && r->inBullet()) world_->removeCollisionObject(r->co.get());
  for (auto& b : bodies_) {
    if (!b || !b->inWorld) continue;
    if (b->action) world_->removeAction(b->action);
    world_->removeRigidBody(b->body);
  }
  for (auto& s : statics_) world_->removeCollisionObject(s->co.get());
}

PhysicsWorld& PhysicsWorld::of(Scene& scene) {
  if (auto* w = dynamic_cast<PhysicsWorld*>(scene.physics())) return *w;
  assert(!scene.physics() && "the scene has a physics world of another kind");
  auto w = std::make_unique<PhysicsWorld>(scene);
  // Taken before the move, which leaves w empty; the scene owns the world from then on.
  PhysicsWorld& ref = *w;
  scene.setPhysics(std::move(w));
  return ref;
}

// ---- static ground ---------------------------------------------------------------------------

void PhysicsWorld::addHeightfield(std::vector<float> heights, int samplesX, int samplesZ, float cellM,
                                  glm::vec3 originWS) {
  if (samplesX < 2 || samplesZ < 2 || heights.size() != static_cast<std::size_t>(samplesX) * samplesZ) {
    Log::error("heightfield of {}x{} samples with {} heights ignored", samplesX, samplesZ, heights.size());
    return;
  }
  auto piece = std::make_unique<StaticPiece>();
  piece->heights = std::move(heights);
  auto [lo, hi] = std::minmax_element(piece->heights.begin(), piece->heights.end());
  float minH = *lo, maxH = std::max(*hi, *lo + 0.01f);
  auto shape = std::make_unique<GroundShape>(samplesX, samplesZ, piece->heights.data(), minH, maxH);
  shape->setLocalScaling(btVector3(cellM, 1.0f, cellM));
  shape->buildAccelerator();
  piece->cellScale = shape->getLocalScaling();
  piece->cellOrigin = btScalar(0.5) * (btVector3(0.0f, minH, 0.0f) +
                                       btVector3(btScalar(samplesX - 1), maxH, btScalar(samplesZ - 1)));
  piece->cellsX = samplesX - 1;
  piece->cellsZ = samplesZ - 1;
  // Bullet centres the field on its bounds.
  glm::vec3 center = originWS + glm::vec3(cellM * (samplesX - 1) * 0.5f, (minH + maxH) * 0.5f,
                                          cellM * (samplesZ - 1) * 0.5f);
  piece->co = std::make_unique<btCollisionObject>();
  piece->co->setCollisionShape(shape.get());
  piece->co->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
  piece->toLocal = piece->co->getWorldTransform().inverse();
  piece->co->setFriction(1.0f);
  piece->co->setUserIndex(kKindStaticPiece);
  piece->co->setUserPointer(nullptr);
  piece->shape = std::move(shape);
  piece->co->setActivationState(ISLAND_SLEEPING);
  world_->addCollisionObject(piece->co.get(), collision::kStatic, kStaticPieceMask);
  statics_.push_back(std::move(piece));
  solidsStale_ = true;
}

// Finds the closest hit among the groups in `mask`; the fraction runs from 0 at `fromWS` to 1 at
// `toWS`. The user index says what type the user pointer has, so it must be checked before the
// cast. Heightfields have no scene object to report.
std::optional<RayHit> PhysicsWorld::raycast(const glm::vec3& fromWS, const glm::vec3& toWS, int mask) const {
  btCollisionWorld::ClosestRayResultCallback cb(bt(fromWS), bt(toWS));
  cb.m_collisionFilterGroup = collision::kRay;
  cb.m_collisionFilterMask = mask;
  world_->rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
  if (!cb.hasHit()) return std::nullopt;
  RayHit hit;
  hit.pointWS = gl(cb.m_hitPointWorld);
  hit.normalWS = gl(cb.m_hitNormalWorld);
  hit.fraction = cb.m_closestHitFraction;
  const btCollisionObject* co = cb.m_collisionObject;
  if (co->getUserIndex() == kKindRecord) hit.object = static_cast<Record*>(co->getUserPointer())->object;
  if (co->getUserIndex() == kKindBody) hit.object = static_cast<Body*>(co->getUserPointer())->root;
  return hit;
}

float PhysicsWorld::groundHeight(float x, float z) const {
  // The wheel rays' way through the ground's grid and the props' cells: Bullet's own ray query
  // would walk the whole broadphase for this ray ten kilometres long.
  SolidRay ray({x, 5000.0f, z}, {x, -5000.0f, z}, collision::kStatic, nullptr);
  castSolid(ray);
  return ray.cb.hasHit() ? ray.cb.m_hitPointWorld.y() : kNoGround;
}

// ---- wheel rays ------------------------------------------------------------------------------

namespace {
// Far wider than any rounding in the exact bounds test, so the quick one never turns away what
// the exact one would pass.
constexpr float kBoundsSlackM = 0.01f;
// The bounds as the broadphase holds them. The object must be in the world, since its handle is
// null otherwise, and the cast relies on the btDbvtBroadphase made in the constructor.
const btDbvtVolume& leafVolume(const btCollisionObject& co) {
  return static_cast<const btDbvtProxy*>(co.getBroadphaseHandle())->leaf->volume;
}
}  // namespace

void PhysicsWorld::gatherSolids() const {
  solidsStale_ = false;
  ground_.clear();
  solidBodies_.clear();
  BoundsGrid& g = solidGrid_;
  std::vector<BoundsGrid::Item> statics;
  auto add = [&](btCollisionObject* co) {
    const btDbvtVolume& v = leafVolume(*co);
    statics.push_back({{v.Mins().x(), v.Mins().y(), v.Mins().z()}, {v.Maxs().x(), v.Maxs().y(), v.Maxs().z()}, co});
  };
  for (auto& p : statics_) {
    if (p->heights.empty()) add(p->co.get());
    else ground_.push_back(p.get());
  }
  for (auto& r : records_)
    if (r->inWorld && r->inBullet()) add(r->co.get());
  for (auto& b : bodies_)
    if (b && b->inWorld) solidBodies_.push_back(b->body);
  fillGrid(g, statics);
  ++solidsGathered_;
}

void PhysicsWorld::fillGrid(BoundsGrid& g, const std::vector<BoundsGrid::Item>& items) {
  g.items.clear();
  if (items.empty()) {
    g.nx = g.nz = 0;
    g.start.assign(1, 0);
    return;
  }
  float lo[3] = {BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT}, hi[3] = {-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
  for (const auto& item : items)
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], item.lo[k]);
      hi[k] = std::max(hi[k], item.hi[k]);
    }
  g.minX = lo[0];
  g.minZ = lo[2];
  g.nx = int((hi[0] - lo[0]) / BoundsGrid::kCellM) + 1;
  g.nz = int((hi[2] - lo[2]) / BoundsGrid::kCellM) + 1;
  auto cellsOf = [&](const BoundsGrid::Item& item, auto&& visit) {
    g.visitCells(item.lo[0], item.hi[0], item.lo[2], item.hi[2], visit);
  };
  g.start.assign(size_t(g.nx) * size_t(g.nz) + 1, 0);
  for (const auto& item : items) cellsOf(item, [&](size_t c) { ++g.start[c + 1]; });
  for (size_t c = 1; c < g.start.size(); ++c) g.start[c] += g.start[c - 1];
  g.items.resize(g.start.back());
  std::vector<uint32_t> fill(g.start.begin(), g.start.end() - 1);
  for (const auto& item : items) cellsOf(item, [&](size_t c) { g.items[fill[c]++] = item; });
}

namespace {
// Bullet's own heightfield ray (btHeightfieldTerrainShape::performRaycast, reached through
// rayTestSingle) walks the cells under a short ray twice, the second time through its chunk
// bounds, each triangle through a virtual call, after the generic shape dispatch. Here the
// cells are walked once, in the same order, and each triangle is tested inline, with the
// vertices Bullet would make and the arithmetic of its triangle ray test
// (btTriangleRaycastCallback) operation for operation: the same hits to the bit.
struct GroundRay {
  btVector3 from, to;
  unsigned flags;
  btScalar hitFraction;
  const btCollisionObject* co;
  btCollisionWorld::RayResultCallback* result;

  void triangle(const btVector3& v0, const btVector3& v1, const btVector3& v2, int part, int index) {
    btVector3 normal = (v1 - v0).cross(v2 - v0);
    const btScalar dist = v0.dot(normal);
    btScalar distA = normal.dot(from);
    distA -= dist;
    btScalar distB = normal.dot(to);
    distB -= dist;
    if (distA * distB >= btScalar(0.0)) return;
    if ((flags & btTriangleRaycastCallback::kF_FilterBackfaces) != 0 && distA <= btScalar(0.0)) return;
    const btScalar projLength = distA - distB;
    const btScalar distance = distA / projLength;
    if (!(distance < hitFraction)) return;
    btScalar edgeTolerance = normal.length2();
    edgeTolerance *= btScalar(-0.0001);
    btVector3 point;
    point.setInterpolate3(from, to, distance);
    const btVector3 v0p = v0 - point, v1p = v1 - point;
    if (!(btScalar(v0p.cross(v1p).dot(normal)) >= edgeTolerance)) return;
    const btVector3 v2p = v2 - point;
    if (!(btScalar(v1p.cross(v2p).dot(normal)) >= edgeTolerance)) return;
    if (!(btScalar(v2p.cross(v0p).dot(normal)) >= edgeTolerance)) return;
    normal.normalize();
    if ((flags & btTriangleRaycastCallback::kF_KeepUnflippedNormal) == 0 && distA <= btScalar(0.0)) normal = -normal;
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = part;
    info.m_triangleIndex = index;
    btCollisionWorld::LocalRayResult hit(co, &info, co->getWorldTransform().getBasis() * normal, distance);
    hitFraction = result->addSingleResult(hit, true);
  }
};
}  // namespace

void PhysicsWorld::castOnGround(const StaticPiece& ground, SolidRay& ray) {
  const btVector3 &from = ray.from, &to = ray.to;
  btCollisionWorld::RayResultCallback& result = ray.cb;
  const btCollisionObject& co = *ground.co;
  const btVector3 fromLocal = ground.toLocal * from, toLocalPt = ground.toLocal * to;
  GroundRay triangles{fromLocal, toLocalPt, result.m_flags, result.m_closestHitFraction, &co, &result};
  const btScalar halfX = -btScalar(ground.cellsX) / btScalar(2.0), halfZ = -btScalar(ground.cellsZ) / btScalar(2.0);
  const int samplesX = ground.cellsX + 1;
  auto vertex = [&](int x, int z) {
    return btVector3(halfX + x, ground.heights[size_t(z) * samplesX + x] - ground.cellOrigin.y(), halfZ + z) *
           ground.cellScale;
  };
  // The cell's first triangle covers u + v <= 1 of it (u, v across the cell), the second the
  // rest. A triangle the whole ray passes clear of, by far more than the test's edge tolerance,
  // cannot be hit: leaving it out changes no answer.
  auto quad = [&](int x, int z, bool first = true, bool second = true) {
    if (x < 0 || z < 0 || x >= ground.cellsX || z >= ground.cellsZ) return;
    const btVector3 v1 = vertex(x, z + 1), v2 = vertex(x + 1, z);
    if (first) triangles.triangle(vertex(x, z), v1, v2, x, z);
    if (second) triangles.triangle(v2, v1, vertex(x + 1, z + 1), x, z);
  };
  const btVector3 begin = fromLocal / ground.cellScale + ground.cellOrigin;
  const btVector3 end = toLocalPt / ground.cellScale + ground.cellOrigin;
  const int beginX = int(std::floor(begin.x())), beginZ = int(std::floor(begin.z()));
  if (beginX == int(std::floor(end.x())) && beginZ == int(std::floor(end.z()))) {
    constexpr btScalar kClearCells = 0.01f;
    const btScalar uvBegin = (begin.x() - btScalar(beginX)) + (begin.z() - btScalar(beginZ));
    const btScalar uvEnd = (end.x() - btScalar(beginX)) + (end.z() - btScalar(beginZ));
    const bool inFirst = uvBegin < 1.0f - kClearCells && uvEnd < 1.0f - kClearCells;
    const bool inSecond = uvBegin > 1.0f + kClearCells && uvEnd > 1.0f + kClearCells;
    quad(beginX, int(std::floor(end.z())), !inSecond, !inFirst);
    return;
  }
  // The cells the ray's shadow on the grid crosses, from its start (a grid walk).
  if (begin.distance(end) < btScalar(0.0001)) return;
  btScalar dirX = end.x() - begin.x(), dirZ = end.z() - begin.z();
  const btScalar flat = btSqrt(dirX * dirX + dirZ * dirZ);
  if (flat < btScalar(0.0001)) {
    dirX = dirZ = 0.0f;
  } else {
    dirX /= flat;
    dirZ /= flat;
  }
  const int stepX = dirX > 0 ? 1 : dirX < 0 ? -1 : 0, stepZ = dirZ > 0 ? 1 : dirZ < 0 ? -1 : 0;
  constexpr btScalar kNever = 9999999.0f;
  const btScalar deltaX = stepX != 0 ? 1.0f / btFabs(dirX) : kNever;
  const btScalar deltaZ = stepZ != 0 ? 1.0f / btFabs(dirZ) : kNever;
  auto firstCross = [](int step, btScalar p, btScalar delta) -> btScalar {
    if (step == 0) return kNever;
    return (step == 1 ? std::ceil(p) - p : p - std::floor(p)) * delta;
  };
  btScalar crossX = firstCross(stepX, begin.x(), deltaX), crossZ = firstCross(stepZ, begin.z(), deltaZ);
  int x = beginX, z = beginZ;
  // A ray starting on a grid line is already past it.
  if (crossX == 0.0f) {
    crossX += deltaX;
    if (stepX == -1) --x;
  }
  if (crossZ == 0.0f) {
    crossZ += deltaZ;
    if (stepZ == -1) --z;
  }
  for (;;) {
    const int cellX = x, cellZ = z;
    btScalar param;
    if (crossX < crossZ) {
      x += stepX;
      param = crossX;
      crossX += deltaX;
    } else {
      z += stepZ;
      param = crossZ;
      crossZ += deltaZ;
    }
    quad(cellX, cellZ);
    if (param > flat) return;
  }
}

void PhysicsWorld::castSolid(SolidRay& ray) const {
  const btVector3 &from = ray.from, &to = ray.to;
  const btCollisionObject* self = ray.self;
  btCollisionWorld::ClosestRayResultCallback& cb = ray.cb;
  // The bounds test of Bullet's own ray query (btCollisionWorld::rayTest over the dbvt
  // broadphase), on the same leaf volumes, so that exactly the same objects are tested. Its
  // slab test passes any bounds that hold the ray's start strictly inside (every entry lies
  // behind the start, every exit ahead of it), as the ground's do for all but the rays at its
  // rim: the ray's direction and its inverse are made only for the others.
  const btVector3 delta = to - from;
  const bool sized = delta.length2() > btScalar(1e-12);
  btVector3 inverse;
  unsigned signs[3] = {0, 0, 0};
  btScalar lambdaMax = 0.0f;
  bool directed = false;
  auto direct = [&] {
    directed = true;
    btVector3 dir = delta;
    dir.normalize();
    for (int k = 0; k < 3; ++k) inverse[k] = dir[k] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[k];
    for (int k = 0; k < 3; ++k) signs[k] = inverse[k] < 0.0;
    lambdaMax = dir.dot(delta);
  };
  auto reaches = [&](btCollisionObject* co) {
    if (co == self || !cb.needsCollision(co->getBroadphaseHandle())) return false;
    const btDbvtVolume& v = leafVolume(*co);
    if (sized && v.Mins().x() < from.x() && from.x() < v.Maxs().x() && v.Mins().y() < from.y() &&
        from.y() < v.Maxs().y() && v.Mins().z() < from.z() && from.z() < v.Maxs().z())
      return true;
    if (!directed) direct();
    btVector3 bounds[2] = {v.Mins(), v.Maxs()};
    btScalar tmin = 1.0f;
    return btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, lambdaMax);
  };
  // An object found in two cells is tested twice, which cannot change the nearest hit.
  auto test = [&](btCollisionObject* co) {
    if (!reaches(co)) return;
    // Made here, as few rays get this far: the identity a quaternion's rotation would give.
    btTransform fromT, toT;
    fromT.setIdentity();
    fromT.setOrigin(from);
    toT.setIdentity();
    toT.setOrigin(to);
    btCollisionWorld::rayTestSingle(fromT, toT, co, co->getCollisionShape(), co->getWorldTransform(), cb);
  };
  if (solidsStale_) gatherSolids();
  for (const StaticPiece* ground : ground_)
    if (reaches(ground->co.get())) castOnGround(*ground, ray);
  // Whether the ray's own bounds stay clear of a collider's, widened by the slack.
  const float rayLo[3] = {std::min(from.x(), to.x()) - kBoundsSlackM, std::min(from.y(), to.y()) - kBoundsSlackM,
                          std::min(from.z(), to.z()) - kBoundsSlackM};
  const float rayHi[3] = {std::max(from.x(), to.x()) + kBoundsSlackM, std::max(from.y(), to.y()) + kBoundsSlackM,
                          std::max(from.z(), to.z()) + kBoundsSlackM};
  auto apart = [&](const float* lo, const float* hi) {
    return rayHi[0] < lo[0] || rayLo[0] > hi[0] || rayHi[1] < lo[1] || rayLo[1] > hi[1] || rayHi[2] < lo[2] ||
           rayLo[2] > hi[2];
  };
  if (cb.m_collisionFilterMask & collision::kBody)
    for (btCollisionObject* co : solidBodies_) {
      const btDbvtVolume& v = leafVolume(*co);
      if (!apart(&v.Mins()[0], &v.Maxs()[0])) test(co);
    }
  const BoundsGrid& g = solidGrid_;
  g.visitCells(std::min(from.x(), to.x()), std::max(from.x(), to.x()), std::min(from.z(), to.z()),
               std::max(from.z(), to.z()), [&](size_t c) {
                 for (uint32_t k = g.start[c]; k < g.start[c + 1]; ++k) {
                   const BoundsGrid::Item& item = g.items[k];
                   if (!apart(item.lo, item.hi)) test(item.co);
                 }
               });
}

class PhysicsWorld::WheelRaycaster : public btVehicleRaycaster {
public:
  // `self` is the vehicle's own chassis object, which its rays must ignore. The world is kept by
  // pointer and has to outlive the raycaster.
  WheelRaycaster(PhysicsWorld& world, const btCollisionObject& self) : world_(&world), self_(&self) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    SolidRay ray(from, to, collision::kStatic | collision::kBody, self_);
    world_->castSolid(ray);
    const btCollisionWorld::ClosestRayResultCallback& cb = ray.cb;
    if (!cb.hasHit() || !cb.m_collisionObject->hasContactResponse()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }

private:
  PhysicsWorld* world_;
  const btCollisionObject* self_;
};

std::unique_ptr<btVehicleRaycaster> PhysicsWorld::makeWheelRaycaster(const btCollisionObject& self) {
  return std::make_unique<WheelRaycaster>(*this, self);
}

// ---- colliders -------------------------------------------------------------------------------

PhysicsWorld::Record* PhysicsWorld::recordOf(const Component& c) const {
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) return static_cast<Record*>(box->handle);
  if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) return static_cast<Record*>(sphere->handle);
  return nullptr;
}

void PhysicsWorld::addCollider(Component& collider) {
  if (recordOf(collider)) return;
  auto rec = std::make_unique<Record>();
  Record& r = *rec;
  r.collider = &collider;
  r.object = &collider.object();
  r.order = static_cast<uint32_t>(records_.size());
  glm::vec3 scale = worldScale(*r.object);
  if (auto* box = dynamic_cast<BoxCollider*>(&collider)) {
    r.trigger = box->isTrigger;
    r.centerScaled = box->center * scale;
    r.shape = std::make_unique<btBoxShape>(bt(glm::max(glm::abs(box->size * scale) * 0.5f, glm::vec3(0.005f))));
    box->handle = &r;
  } else if (auto* sphere = dynamic_cast<SphereCollider*>(&collider)) {
    r.trigger = sphere->isTrigger;
    r.centerScaled = sphere->center * scale;
    float s = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    r.shape = std::make_unique<btSphereShape>(std::max(sphere->radius * s, 0.005f));
    sphere->handle = &r;
  } else {
    assert(!"not a collider");
    return;
  }
  buildCollisionObject(r);
  records_.push_back(std::move(rec));
  watch_.push_back({&collider.enabled, !collider.enabled, false});  // "was" unlike now: looked at next step
  if (r.trigger) triggers_.push_back(&r);
  if (int b = bodyOwning(*r.object); b >= 0) attachToBody(r, b);
}

void PhysicsWorld::buildCollisionObject(Record& r) {
  r.co = std::make_unique<btCollisionObject>();
  r.co->setCollisionShape(r.shape.get());
  r.co->setUserIndex(kKindRecord);
  r.co->setUserPointer(&r);
  int flags = r.co->getCollisionFlags();
  if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  r.co->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
}

void PhysicsWorld::removeCollider(Component& collider) {
  Record* r = recordOf(collider);
  if (!r || r->collider != &collider) return;
  if (r->inWorld && r->inBullet()) world_->removeCollisionObject(r->co.get());
  watch_[r->order] = {&kEnded, false, false};
  r->inWorld = false;
  r->collider = nullptr;
  r->overlaps.clear();
  if (!r->trigger && r->body < 0) solidsStale_ = true;
}

// Climbs from the object itself towards the scene root, so with nested bodies the innermost one
// owns the collider. Returns -1 when no body is found.
int PhysicsWorld::bodyOwning(const SceneObject& o) const {
  for (const SceneObject* p = &o; p; p = p->parent())
    for (std::size_t b = 0; b < bodies_.size(); ++b)
      if (bodies_[b] && bodies_[b]->root == p) return static_cast<int>(b);
  return -1;
}

void PhysicsWorld::attachToBody(Record& r, int bodyId) {
  if (r.trigger) return;  // a trigger carried by a body stays a trigger that moves with it
  if (r.inWorld) {
    world_->removeCollisionObject(r.co.get());
    r.inWorld = false;
    solidsStale_ = true;
  }
  watch_[r.order].moving = false;
  r.body = bodyId;
  sensors_.push_back(&r);
  r.co->setCollisionFlags((r.co->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                          btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
  SceneObject& root = *bodies_[bodyId]->root;
  glm::quat rootInv = glm::inverse(root.rotation());
  r.rotToRoot = rootInv * r.object->rotation();
  r.posToRoot = rootInv * (r.object->position() + r.object->rotation() * r.centerScaled - root.position());
}

// A collider on a body is placed from the body's last pose, not from its own object, so lastPos
// and lastRot must be up to date before the call.
void PhysicsWorld::colliderWorld(const Record& r, glm::vec3& pos, glm::quat& rot) const {
  if (r.body >= 0) {
    const Body& b = *bodies_[r.body];
    pos = b.lastPos + b.lastRot * r.posToRoot;
    rot = b.lastRot * r.rotToRoot;
    return;
  }
  glm::quat objRot = r.object->rotation();
  pos = r.object->position() + objRot * r.centerScaled;
  rot = objRot;
}

void PhysicsWorld::syncActive(Record& r) {
  bool want = r.live() && (r.body < 0 || (bodies_[r.body] && bodies_[r.body]->inWorld));
  if (want == r.inWorld) return;
  if (!r.trigger && r.body < 0) solidsStale_ = true;
  if (r.trigger && want) triggersStale_ = true;
  if (r.sensor()) {
    r.inWorld = want;
    if (want) writeSensorPose(r);
    return;
  }
  if (want) {
    glm::vec3 p;
    glm::quat q;
    colliderWorld(r, p, q);
    r.co->setWorldTransform(btTransform(bt(q), bt(p)));
    r.lastObjPos = r.object->position();
    r.lastObjRot = r.object->rotation();
    r.poseKnown = true;
    if (r.trigger) {
      r.measure();
    } else {
      // Colliders sleep: Bullet then leaves their bounds alone each step, yet still pairs
      // them with the moving bodies that reach them. We refresh them where we move them:
      // syncStatic when a static one's object moved.
      r.co->setActivationState(ISLAND_SLEEPING);
      world_->addCollisionObject(r.co.get(), collision::kStatic, kStaticColliderMask);
    }
    r.inWorld = true;
    watch_[r.order].moving = !r.object->isStatic;
  } else {
    if (!r.trigger) world_->removeCollisionObject(r.co.get());
    r.inWorld = false;
    watch_[r.order].moving = false;
  }
}

void PhysicsWorld::syncStatic(Record& r) {
  // Most colliders never move: compare the object's pose and touch Bullet only on a change.
  glm::vec3 p = r.object->position();
  glm::quat q = r.object->rotation();
  if (r.poseKnown && samePose(p, q, r.lastObjPos, r.lastObjRot, 1e-5f)) return;
  r.lastObjPos = p;
  r.lastObjRot = q;
  r.poseKnown = true;
  r.co->setWorldTransform(btTransform(bt(q), bt(p + q * r.centerScaled)));
  if (r.trigger) {
    r.measure();
    triggersStale_ = true;
  } else {
    world_->updateSingleAabb(r.co.get());
    solidsStale_ = true;
  }
}

// ---- bodies ----------------------------------------------------------------------------------

int PhysicsWorld::addBody(SceneObject& root, btRigidBody& body, btActionInterface* action, const glm::vec3& comLocal) {
  auto b = std::make_unique<Body>();
  b->root = &root;
  b->body = &body;
  b->action = action;
  b->comLocal = comLocal;
  body.setUserIndex(kKindBody);
  // The address stays valid as bodies_ grows, because the vector holds pointers and not the bodies
  // themselves.
  body.setUserPointer(b.get());
  bodies_.push_back(std::move(b));
  int id = static_cast<int>(bodies_.size()) - 1;
  // Only sets the pose; syncBodies adds the body to the Bullet world once its object is active.
  syncBodyFromObject(id);
  for (auto& r : records_)
    if (r->body < 0 && !r->trigger && bodyOwning(*r->object) == id) attachToBody(*r, id);
  return id;
}

void PhysicsWorld::removeBody(int id) {
  if (id < 0 || id >= bodyCount() || !bodies_[id]) return;
  Body& b = *bodies_[id];
  if (b.inWorld) {
    if (b.action) world_->removeAction(b.action);
    world_->removeRigidBody(b.body);
  }
  for (auto& r : records_)
    if (r->body == id) {
      watch_[r->order] = {&kEnded, false, false};
      r->inWorld = false;
      r->collider = nullptr;
    }
  bodies_[id].reset();
  solidsStale_ = true;
}

SceneObject* PhysicsWorld::bodyObject(int id) const {
  return id >= 0 && id < bodyCount() && bodies_[id] ? bodies_[id]->root : nullptr;
}

bool PhysicsWorld::bodyMovedExternally(int id) const {
  const Body& b = *bodies_[id];
  return !samePose(b.root->position(), b.root->rotation(), b.lastPos, b.lastRot, 1e-3f);
}

// Places the body where its object is and brings it to rest, so an object moved by the scene
// carries no old speed along. The interpolation pose is set too, so that nothing blends from the
// old place.
void PhysicsWorld::syncBodyFromObject(int id) {
  Body& b = *bodies_[id];
  b.lastPos = b.root->position();
  b.lastRot = b.root->rotation();
  btTransform t(bt(b.lastRot), bt(b.lastPos + b.lastRot * b.comLocal));
  b.body->setWorldTransform(t);
  b.body->setInterpolationWorldTransform(t);
  b.body->setLinearVelocity(btVector3(0, 0, 0));
  b.body->setAngularVelocity(btVector3(0, 0, 0));
  b.body->clearForces();
  if (b.inWorld) world_->updateSingleAabb(b.body);
}

void PhysicsWorld::syncBodies() {
  for (std::size_t id = 0; id < bodies_.size(); ++id) {
    Body* b = bodies_[id].get();
    if (!b) continue;
    bool want = b->root->activeInHierarchy();
    if (want != b->inWorld) solidsStale_ = bodiesChanged_ = true;
    if (want && !b->inWorld) {
      world_->addRigidBody(b->body, collision::kBody, kBodyMask);
      if (b->action) world_->addAction(b->action);
      b->inWorld = true;
      syncBodyFromObject(static_cast<int>(id));
    } else if (!want && b->inWorld) {
      if (b->action) world_->removeAction(b->action);
      world_->removeRigidBody(b->body);
      b->inWorld = false;
    } else if (want && bodyMovedExternally(static_cast<int>(id))) {
      syncBodyFromObject(static_cast<int>(id));
    }
  }
}

void PhysicsWorld::writeBodyPoses() {
  for (auto& bp : bodies_) {
    if (!bp || !bp->inWorld) continue;
    Body& b = *bp;
    const btTransform& t = b.body->getWorldTransform();
    glm::quat q = glm::normalize(gl(t.getRotation()));
    glm::vec3 p = gl(t.getOrigin()) - q * b.comLocal;
    b.root->setRotation(q);
    b.root->setPosition(p);
    b.lastPos = p;
    b.lastRot = q;
  }
  for (Record* r : sensors_)
    if (r->inWorld) writeSensorPose(*r);
}

void PhysicsWorld::writeSensorPose(Record& r) {
  glm::vec3 p;
  glm::quat q;
  colliderWorld(r, p, q);
  r.co->setWorldTransform(btTransform(bt(q), bt(p)));
  r.measure();
}

// ---- the step and its events -----------------------------------------------------------------

void PhysicsWorld::step(float fixedDtS) {
  syncBodies();
  const bool everyone = scene_->activityChanges() != activitySeen_ || bodiesChanged_;
  activitySeen_ = scene_->activityChanges();
  bodiesChanged_ = false;
  // Syncing adds no collider, so the watches stay where they are.
  Watch* const watch = watch_.data();
  const std::size_t n = watch_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Watch& w = watch[i];
    if (*w.enabled != w.enabledWas || everyone) {
      w.enabledWas = *w.enabled;
      syncActive(*records_[i]);
    }
    if (w.moving) syncStatic(*records_[i]);
  }
  world_->stepSimulation(fixedDtS, 0);
  writeBodyPoses();
}

void PhysicsWorld::sceneEnding() {
  struct All : btOverlapCallback {
    // Returning true makes Bullet remove the pair, so one pass empties the pair cache. Colliders
    // and bodies stay in the world.
    bool processOverlap(btBroadphasePair&) override { return true; }
  } all;
  world_->getPairCache()->processAllOverlappingPairs(&all, dispatcher_.get());
}

// The ghost's list is based on bounds alone; this tests the real shapes, so a sphere near the
// corner of a box does not count.
bool PhysicsWorld::overlapsNow(Record& trigger, Record& other) {
  OverlapCallback cb;
  world_->contactPairTest(trigger.co.get(), other.co.get(), cb);
  return cb.hit;
}

namespace {
// Calls visit(item) for each of the grid's items whose bounds meet lo..hi widened by the slack,
// cell by cell (an item in two cells is visited twice).
template <class Grid, class F>
void visitMeeting(const Grid& g, const btVector3& lo, const btVector3& hi, F&& visit) {
  const float s = kBoundsSlackM;
  g.visitCells(lo.x() - s, hi.x() + s, lo.z() - s, hi.z() + s, [&](size_t c) {
    for (uint32_t k = g.start[c]; k < g.start[c + 1]; ++k) {
      const auto& item = g.items[k];
      if (!(hi.x() + s < item.lo[0] || lo.x() - s > item.hi[0] || hi.y() + s < item.lo[1] || lo.y() - s > item.hi[1] ||
            hi.z() + s < item.lo[2] || lo.z() - s > item.hi[2]))
        visit(item);
    }
  });
}
}  // namespace

void PhysicsWorld::pairSensors() {
  // By volume, as the volumes are visited; a volume met in two cells is paired once.
  auto tidy = [](std::vector<SensorPair>& pairs) {
    std::sort(pairs.begin(), pairs.end(), [](const SensorPair& a, const SensorPair& b) {
      return a.trigger->order != b.trigger->order ? a.trigger->order < b.trigger->order
                                                  : a.sensor->order < b.sensor->order;
    });
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [](const SensorPair& a, const SensorPair& b) {
                              return a.trigger == b.trigger && a.sensor == b.sensor;
                            }),
                pairs.end());
  };
  if (solidsStale_) gatherSolids();
  const bool repair = triggersStale_ || solidsPaired_ != solidsGathered_;
  if (triggersStale_) {
    triggersStale_ = false;
    gridItems_.clear();
    for (Record* t : triggers_)
      if (t->inWorld)
        gridItems_.push_back({{t->boundsLo.x(), t->boundsLo.y(), t->boundsLo.z()},
                              {t->boundsHi.x(), t->boundsHi.y(), t->boundsHi.z()},
                              t->co.get()});
    fillGrid(triggerGrid_, gridItems_);
  }
  if (repair) {
    // The solid colliders that stand in a volume, as Bullet's broadphase would pair them.
    solidsPaired_ = solidsGathered_;
    solidPairs_.clear();
    for (Record* t : triggers_) {
      if (!t->inWorld) continue;
      visitMeeting(solidGrid_, t->boundsLo, t->boundsHi, [&](const BoundsGrid::Item& item) {
        if (item.co->getUserIndex() == kKindRecord)
          solidPairs_.push_back({t, static_cast<Record*>(item.co->getUserPointer())});
      });
    }
    tidy(solidPairs_);
  }
  sensorPairs_.assign(solidPairs_.begin(), solidPairs_.end());
  for (Record* s : sensors_) {
    if (!s->inWorld || !s->live()) continue;
    visitMeeting(triggerGrid_, s->boundsLo, s->boundsHi, [&](const BoundsGrid::Item& item) {
      auto* t = static_cast<Record*>(item.co->getUserPointer());
      if (t->inWorld) sensorPairs_.push_back({t, s});
    });
  }
  tidy(sensorPairs_);
}

void PhysicsWorld::deliverTriggerEvents() {
  events_.clear();
  pairSensors();
  std::size_t pair = 0;
  for (Record* t : triggers_) {
    while (pair < sensorPairs_.size() && sensorPairs_[pair].trigger->order < t->order) ++pair;
    if (!t->inWorld || !t->live()) {
      // A hidden volume forgets what it held, silently: showing it again reports fresh enters.
      t->overlaps.clear();
      continue;
    }
    scratch_.clear();
    for (; pair < sensorPairs_.size() && sensorPairs_[pair].trigger == t; ++pair) {
      Record* other = sensorPairs_[pair].sensor;
      if (other->inWorld && other->live() && other->object != t->object && overlapsNow(*t, *other))
        scratch_.push_back(other);
    }
    // Merge the sorted lists: in the old only -> exit (unless it went away hidden), new only -> enter.
    auto& prev = t->overlaps;
    std::size_t a = 0, b = 0;
    while (a < prev.size() || b < scratch_.size()) {
      if (b == scratch_.size() || (a < prev.size() && prev[a]->order < scratch_[b]->order)) {
        if (prev[a]->live() && prev[a]->inWorld) events_.push_back({t, prev[a], false});
        ++a;
      } else if (a == prev.size() || scratch_[b]->order < prev[a]->order) {
        events_.push_back({t, scratch_[b], true});
        ++b;
      } else {
        ++a;
        ++b;
      }
    }
    prev.assign(scratch_.begin(), scratch_.end());
  }
  // Handlers may hide objects (a collected coin): an event whose either side is no longer live
  // is dropped, and the hidden collider leaves the volumes silently at the next step.
  for (const Event& e : events_) {
    if (!e.trigger->live() || !e.other->live()) continue;
    if (e.enter)
      scene_->sendTriggerEnter(*e.trigger->object, *e.other->object);
    else
      scene_->sendTriggerExit(*e.trigger->object, *e.other->object);
  }
}

}  // namespace dr

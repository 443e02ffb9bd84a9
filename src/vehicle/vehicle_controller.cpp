#include "vehicle/vehicle_controller.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "physics/colliders.h"
#include "physics/physics_world.h"
#include "vehicle/skidmark_manager.h"
#include "vehicle/vehicle_events.h"

namespace dr {

namespace {

btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

constexpr float kGravity = 9.81f;
constexpr float kSkidSlip = 0.5f;        // wheel slip above which it marks the ground
constexpr float kSkidMinSpeedMs = 2.0f;
constexpr float kReverseMaxMs = 5.5f;
constexpr float kSteerRateRadPerS = 2.8f;
constexpr float kBodyHalfExtents[3] = {0.45f, 0.22f, 0.85f};
constexpr float kBodyRaiseM = 0.18f;  // the box sits above the centre of mass: a low centre keeps it upright

bool hasCollider(const SceneObject& o) {
  if (o.get<BoxCollider>() || o.get<SphereCollider>()) return true;
  for (auto* c : o.children())
    if (hasCollider(*c)) return true;
  return false;
}

// Engine pull against speed: full up to 60 % of the top speed, none at it.
float engineCurve(float speedFraction) {
  if (speedFraction < 0.6f) return 1.0f;
  return std::clamp((1.0f - speedFraction) / 0.4f, 0.0f, 1.0f);
}

glm::vec3 nominalWheel(const VehicleTuning& t, int w) {
  float x = (w % 2 == 0) ? -t.halfTrackM : t.halfTrackM;  // even wheels on the left (-X)
  float z = (w < 2) ? t.halfWheelbaseM : -t.halfWheelbaseM;
  return {x, t.wheelRadiusM, z};
}

}  // namespace

struct VehicleController::Impl {
  PhysicsWorld* world = nullptr;
  std::unique_ptr<btBoxShape> box;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btVehicleRaycaster> raycaster;
  btRaycastVehicle::btVehicleTuning vehicleTuning;
  std::unique_ptr<btRaycastVehicle> vehicle;
  int bodyId = -1;
  glm::vec3 comLocal{0.0f};
  float massKg = 0.0f;
  float steerRad = 0.0f;
  float refillWaitS = 0.0f;
  float throttleNow = 0.0f;
  std::array<int, 4> lastMark{-1, -1, -1, -1};
  SkidmarkManager* skids = nullptr;
  // Velocity as the pose moved over the last step: Bullet's own carries the suspension's
  // counter-impulse to the next step's gravity, a standing quad would seem to rise.
  glm::vec3 lastComWS{0.0f};
  glm::vec3 measuredVelocity{0.0f};
  bool hasLastCom = false;
};

VehicleController::VehicleController() {
  for (int w = 0; w < 4; ++w) wheels_[w].localPosition = nominalWheel(tuning, w);
}

VehicleController::~VehicleController() = default;

void VehicleController::awake() {
  if (impl_) return;
  impl_ = std::make_unique<Impl>();
  Impl& m = *impl_;
  m.world = &PhysicsWorld::of(scene());

  const float staticSquatM = kGravity / (4.0f * tuning.suspensionStiffness);
  // The object's origin is where the wheels meet flat ground at rest, so a spawn point on the
  // road needs no offset; the body's centre of mass sits that high above it.
  const float comHeightM = tuning.wheelRadiusM + tuning.suspensionRestM - staticSquatM;
  m.comLocal = {0.0f, comHeightM, 0.0f};

  if (!hasCollider(object())) {
    // Trigger volumes see a vehicle through its colliders; one without any gets its body box.
    auto& box = object().add<BoxCollider>();
    box.center = m.comLocal + glm::vec3(0.0f, kBodyRaiseM, 0.0f);
    box.size = {kBodyHalfExtents[0] * 2.0f, kBodyHalfExtents[1] * 2.0f + 0.2f, kBodyHalfExtents[2] * 2.0f};
  }

  m.box = std::make_unique<btBoxShape>(btVector3(kBodyHalfExtents[0], kBodyHalfExtents[1], kBodyHalfExtents[2]));
  m.compound = std::make_unique<btCompoundShape>();
  m.compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, kBodyRaiseM, 0.0f)), m.box.get());
  m.massKg = tuning.massKg;
  btVector3 inertia;
  m.compound->calculateLocalInertia(m.massKg, inertia);
  inertia *= 1.4f;  // a heavier feel in roll and pitch than the bare box
  btRigidBody::btRigidBodyConstructionInfo info(m.massKg, nullptr, m.compound.get(), inertia);
  info.m_friction = 0.4f;
  info.m_linearDamping = 0.0f;
  info.m_angularDamping = 0.2f;
  m.body = std::make_unique<btRigidBody>(info);
  m.body->setActivationState(DISABLE_DEACTIVATION);

  m.raycaster = m.world->makeWheelRaycaster(*m.body);
  m.vehicle = std::make_unique<btRaycastVehicle>(m.vehicleTuning, m.body.get(), m.raycaster.get());
  // Bullet's vehicle thinks Z up; ours is Y up with Z forward and X right.
  m.vehicle->setCoordinateSystem(0, 1, 2);
  const btVector3 down(0, -1, 0), axle(-1, 0, 0);
  for (int w = 0; w < 4; ++w) {
    glm::vec3 n = nominalWheel(tuning, w);
    btVector3 connection(n.x, 0.0f, n.z);
    btWheelInfo& wi = m.vehicle->addWheel(connection, down, axle, tuning.suspensionRestM, tuning.wheelRadiusM,
                                          m.vehicleTuning, w < 2);
    wi.m_maxSuspensionTravelCm = tuning.suspensionRestM * 80.0f;
    wi.m_maxSuspensionForce = m.massKg * kGravity * 6.0f;
    wi.m_rollInfluence = 0.05f;
  }
  m.bodyId = m.world->addBody(object(), *m.body, m.vehicle.get(), m.comLocal);
}

void VehicleController::start() { impl_->skids = &SkidmarkManager::of(scene()); }

void VehicleController::onDestroy() {
  if (impl_ && impl_->bodyId >= 0 && dynamic_cast<PhysicsWorld*>(scene().physics())) impl_->world->removeBody(impl_->bodyId);
  if (impl_) impl_->bodyId = -1;
}

float VehicleController::forwardSpeedMs() const {
  if (!impl_) return 0.0f;
  return glm::dot(velocity(), object().forward());
}

glm::vec3 VehicleController::velocity() const { return impl_ ? impl_->measuredVelocity : glm::vec3(0.0f); }

float VehicleController::speedKmh() const { return glm::length(velocity()) * 3.6f; }

float VehicleController::groundSpeedKmh() const {
  const glm::vec3 v = velocity(), up = object().up();
  return glm::length(v - glm::dot(v, up) * up) * 3.6f;
}

float VehicleController::maxSteerRadNow() const {
  float frac = std::clamp(std::abs(forwardSpeedMs()) / (tuning.maxSpeedKmh / 3.6f), 0.0f, 1.0f);
  return glm::radians(tuning.maxSteerDeg) * (1.0f - 0.65f * frac);
}

bool VehicleController::grounded() const {
  for (auto& w : wheels_)
    if (w.grounded) return true;
  return false;
}

glm::vec3 VehicleController::frontLeftWheelLocalPosition() const { return wheels_[0].localPosition; }

const std::array<WheelState, 4>& VehicleController::wheels() const { return wheels_; }

void VehicleController::teleport(const glm::vec3& positionWS, const glm::quat& rotationWS) {
  object().setPosition(positionWS);
  object().setRotation(rotationWS);
  if (!impl_ || impl_->bodyId < 0) return;
  impl_->world->syncBodyFromObject(impl_->bodyId);
  impl_->vehicle->resetSuspension();
  impl_->steerRad = 0.0f;
  impl_->lastMark.fill(-1);
  impl_->hasLastCom = false;
  impl_->measuredVelocity = glm::vec3(0.0f);
}

void VehicleController::nitroStep(float dtS) {
  Impl& m = *impl_;
  const bool isNitroStep = canControl && controls.boost > 1.5f && nitroReserve > 5.0f;
  bool burstStarted = false;
  if (isNitroStep) {
    nitroReserve = std::max(0.0f, nitroReserve - tuning.nitroDrainPerS * dtS);
    m.refillWaitS = tuning.nitroRefillDelayS;
    burstStarted = !(nitroSound ? nitroSound->isPlaying() : nitroBurning_);
    if (burstStarted && nitroSound) {
      nitroSound->loop = true;
      nitroSound->play();
    }
    nitroBurning_ = true;
  } else {
    if (nitroSound && nitroSound->isPlaying()) nitroSound->stop();
    nitroBurning_ = false;
    if (m.refillWaitS > 0.0f)
      m.refillWaitS -= dtS;
    else
      nitroReserve = std::min(tuning.nitroReserveMax, nitroReserve + tuning.nitroRefillPerS * dtS);
  }
  if (auto* listener = object().get<NitroStepListener>()) listener->nitroRoutineRan(*this, isNitroStep, burstStarted);
}

void VehicleController::fixedUpdate() {
  if (!impl_) return;
  Impl& m = *impl_;
  const float dt = engine().fixedDeltaTime();
  btRigidBody& body = *m.body;
  btRaycastVehicle& veh = *m.vehicle;

  if (m.world->bodyMovedExternally(m.bodyId)) teleport(object().position(), object().rotation());
  if (tuning.massKg != m.massKg) {
    m.massKg = tuning.massKg;
    btVector3 inertia;
    m.compound->calculateLocalInertia(m.massKg, inertia);
    body.setMassProps(m.massKg, inertia * 1.4f);
    body.updateInertiaTensor();
  }

  const glm::vec3 comWS = gl(body.getCenterOfMassPosition());
  m.measuredVelocity = m.hasLastCom ? (comWS - m.lastComWS) / dt : glm::vec3(0.0f);
  m.lastComWS = comWS;
  m.hasLastCom = true;

  const glm::vec3 fwd = object().forward();
  const glm::vec3 up = object().up();
  const glm::vec3 vel = velocity();
  const float fwdSpeed = glm::dot(vel, fwd);
  const float speed = glm::length(vel);
  const float maxSpeedMs = tuning.maxSpeedKmh / 3.6f;

  VehicleControls c = controls;
  if (!canControl) c = VehicleControls{0.0f, 1.0f, 0.0f, 0.0f, kBoostResting};
  c.throttle = std::clamp(c.throttle, 0.0f, 1.0f);
  c.brake = std::clamp(c.brake, 0.0f, 1.0f);
  c.steer = std::clamp(c.steer, -1.0f, 1.0f);
  c.handbrake = std::clamp(c.handbrake, 0.0f, 1.0f);

  if (tuning.nitroEnabled) nitroStep(dt);

  // Steering: eased toward the lock the current speed allows.
  const float steerTarget = c.steer * maxSteerRadNow();
  m.steerRad += std::clamp(steerTarget - m.steerRad, -kSteerRateRadPerS * dt, kSteerRateRadPerS * dt);
  for (int w = 0; w < 2; ++w) veh.setSteeringValue(m.steerRad, w);

  // Engine, brakes and reverse. Bullet lets a wheel either pull or brake in one step.
  float engineN = 0.0f, brake = 0.0f;
  if (c.throttle > 0.01f) {
    if (fwdSpeed < -1.0f)
      brake = c.throttle;
    else
      engineN = c.throttle * tuning.engineForceN * engineCurve(fwdSpeed / maxSpeedMs);
  }
  if (c.brake > 0.01f) {
    if (fwdSpeed > 1.0f)
      brake = std::max(brake, c.brake);
    else if (c.throttle <= 0.01f)
      engineN = -c.brake * tuning.engineForceN * 0.6f * engineCurve(-fwdSpeed / kReverseMaxMs);
  }
  if (c.throttle <= 0.01f && c.brake <= 0.01f) brake = 0.05f;  // engine braking
  if (!canControl) {
    engineN = 0.0f;  // parked: all brakes, never reverse
    brake = 1.0f;
  }
  if (brake > 0.0f && engineN > 0.0f && c.brake > 0.01f) engineN = 0.0f;
  m.throttleNow = c.throttle;

  const float brakeImpulse = brake * tuning.brakeForceN * 0.25f * dt;
  const float handbrakeImpulse = c.handbrake * tuning.brakeForceN * 0.5f * dt;
  const bool handbrakeOn = c.handbrake > 0.05f;
  for (int w = 0; w < 4; ++w) {
    const bool rear = w >= 2;
    float force = engineN * 0.25f;
    float wheelBrake = brake > 0.0f && engineN == 0.0f ? brakeImpulse : 0.0f;
    if (rear && handbrakeOn) {
      force = 0.0f;
      wheelBrake = std::max(wheelBrake, handbrakeImpulse);
    } else if (!rear && handbrakeOn) {
      force = engineN * 0.5f;
    }
    veh.applyEngineForce(force, w);
    veh.setBrake(force != 0.0f ? 0.0f : wheelBrake, w);
    btWheelInfo& wi = veh.getWheelInfo(w);
    float grip = tuning.wheelFriction;
    if (rear) grip *= tuning.rearGripScale * (1.0f - 0.55f * c.handbrake);
    wi.m_frictionSlip = grip;
    wi.m_suspensionStiffness = tuning.suspensionStiffness;
    const float critical = 2.0f * std::sqrt(tuning.suspensionStiffness);
    wi.m_wheelsDampingCompression = 0.3f * critical;
    wi.m_wheelsDampingRelaxation = 0.45f * critical;
  }

  // Arcade helpers: drag, downforce, anti-roll, a self-righting torque and a yaw assist.
  const float massScale = m.massKg / 320.0f;
  glm::vec3 force = -vel * (4.0f + 0.6f * speed) * massScale;
  int contacts = 0;
  glm::vec3 groundUp(0.0f);
  for (int w = 0; w < 4; ++w) {
    const auto& ri = veh.getWheelInfo(w).m_raycastInfo;
    if (ri.m_isInContact) {
      ++contacts;
      groundUp += gl(ri.m_contactNormalWS);
    }
  }
  groundUp = contacts ? glm::normalize(groundUp) : glm::vec3(0.0f, 1.0f, 0.0f);
  if (contacts > 0) force -= groundUp * tuning.downforcePerMs2 * speed * speed * massScale;
  if (nitroBurning_) {
    const float nitroCurve = engineCurve(fwdSpeed / (maxSpeedMs * 1.3f));
    glm::vec3 along = glm::normalize(fwd - groundUp * glm::dot(fwd, groundUp));
    force += along * tuning.nitroForceN * nitroCurve;
  }
  body.applyCentralForce(bt(force));

  const btVector3 com = body.getCenterOfMassPosition();
  for (int axleIdx = 0; axleIdx < 2; ++axleIdx) {
    btWheelInfo& left = veh.getWheelInfo(axleIdx * 2);
    btWheelInfo& right = veh.getWheelInfo(axleIdx * 2 + 1);
    auto compression = [&](const btWheelInfo& wi) {
      return wi.m_raycastInfo.m_isInContact ? tuning.suspensionRestM - wi.m_raycastInfo.m_suspensionLength : 0.0f;
    };
    const float f = (compression(left) - compression(right)) * tuning.antiRollNPerM * massScale;
    const btVector3 upBt = bt(up);
    if (left.m_raycastInfo.m_isInContact) body.applyForce(upBt * f, left.m_raycastInfo.m_hardPointWS - com);
    if (right.m_raycastInfo.m_isInContact) body.applyForce(upBt * -f, right.m_raycastInfo.m_hardPointWS - com);
  }

  const glm::vec3 omega = gl(body.getAngularVelocity());
  glm::vec3 alpha = glm::cross(up, groundUp) * tuning.uprightAssist * (contacts >= 3 ? 0.3f : 1.0f);
  if (contacts == 0) alpha -= (omega - up * glm::dot(omega, up)) * 1.5f;  // calm tumbling in the air
  if (contacts >= 2 && std::abs(fwdSpeed) > 1.0f) {
    float wantedYaw = fwdSpeed * std::tan(m.steerRad) / wheelbaseM();
    if (handbrakeOn) wantedYaw *= 1.35f;
    const float yawRate = glm::dot(omega, up);
    alpha += up * std::clamp(tuning.yawAssist * (wantedYaw - yawRate), -6.0f, 6.0f);
  }
  btMatrix3x3 inertiaWorld = body.getInvInertiaTensorWorld().inverse();
  body.applyTorque(inertiaWorld * bt(alpha));

  // Skid marks from the wheels as the last step left them.
  const bool moving = speed > kSkidMinSpeedMs;
  for (int w = 0; w < 4; ++w) {
    btWheelInfo& wi = veh.getWheelInfo(w);
    WheelState& ws = wheels_[w];
    ws.grounded = wi.m_raycastInfo.m_isInContact;
    float slip = 0.0f;
    if (ws.grounded) {
      const btVector3 contact = wi.m_raycastInfo.m_contactPointWS;
      const glm::vec3 v = gl(body.getVelocityInLocalPoint(contact - com));
      const float lateral = std::abs(glm::dot(v, gl(wi.m_raycastInfo.m_wheelAxleWS)));
      // A tyre slides when it goes sideways faster than its own give (a drift, a spin), or when
      // the handbrake holds a rear wheel still on a moving quad: it is made to beat the rear
      // grip. Bullet's friction ratio is no measure of it: through any bend it asks each wheel
      // for more than its grip in one step while the tyre holds its line.
      const bool locked = w >= 2 && handbrakeOn;
      slip = locked ? c.handbrake : std::clamp((lateral - 1.2f) / 4.0f, 0.0f, 1.0f);
    }
    ws.slip = slip;
    if (ws.grounded && moving && slip > kSkidSlip && m.skids) {
      const glm::vec3 n = gl(wi.m_raycastInfo.m_contactNormalWS);
      m.lastMark[w] = m.skids->addSkidMark(gl(wi.m_raycastInfo.m_contactPointWS) + n * 0.02f, n, slip, m.lastMark[w]);
    } else {
      m.lastMark[w] = -1;
    }
  }
}

void VehicleController::update() {
  if (!impl_) return;
  Impl& m = *impl_;
  const float dt = engine().deltaTime();
  const float fwdSpeedMs = forwardSpeedMs();
  for (int w = 0; w < 4; ++w) {
    const btWheelInfo& wi = m.vehicle->getWheelInfo(w);
    WheelState& ws = wheels_[w];
    glm::vec3 hub = gl(wi.m_chassisConnectionPointCS + wi.m_wheelDirectionCS * wi.m_raycastInfo.m_suspensionLength);
    ws.localPosition = hub + m.comLocal;
    ws.steerRad = wi.m_steering;
    ws.radius = wi.m_wheelsRadius;
    // Bullet's own spin integrates only on the ground; the view wants it as seen.
    ws.spinRad = std::fmod(ws.spinRad + fwdSpeedMs / wi.m_wheelsRadius * dt, 6.2831853f);
  }
  if (engineSound) {
    // Five gears over the speed range; revs climb through each and drop at the change.
    const float frac = std::clamp(std::abs(fwdSpeedMs) / (tuning.maxSpeedKmh / 3.6f), 0.0f, 1.2f);
    const float gearPos = frac * 5.0f;
    const float gear = std::min(std::floor(gearPos), 4.0f);
    const float revs = std::clamp(gearPos - gear, 0.0f, 1.0f);
    const float target = 0.75f + 0.08f * gear + 0.6f * revs + 0.15f * m.throttleNow;
    engineSound->pitch += (target - engineSound->pitch) * std::min(1.0f, dt * 8.0f);
  }
}

}  // namespace dr

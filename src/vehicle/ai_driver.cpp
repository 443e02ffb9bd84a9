/*
 * Each fixed step turns the vehicle's place on a closed loop of waypoints into one set of
 * controls. The current waypoint is moved on first, because the aim point, the corner speed limit
 * and the progress check all start from it; avoidance then shifts the aim sideways and may cap the
 * speed. Timers for standing slow, lying upside down or getting no nearer are judged last, and can
 * replace those controls with a reverse or a teleport back to the route.
 */
#include "vehicle/ai_driver.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/object.h"
#include "physics/physics_world.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/waypoint_container.h"

namespace dr {

namespace {

constexpr float kReachM = 12.0f;
constexpr float kBrakeDecelMs2 = 6.5f;
constexpr float kStuckSpeedMs = 1.0f;
// These times work as a sequence: a vehicle that stays slow reverses from 2 s to 3.5 s, tries
// forward again, and is teleported at 5 s.
constexpr float kStuckReverseAfterS = 2.0f;
constexpr float kReverseForS = 1.5f;
constexpr float kStuckRecoverAfterS = 5.0f;
constexpr float kNoProgressRecoverAfterS = 9.0f;
constexpr float kAvoidAheadM = 18.0f;
constexpr float kAvoidSideM = 2.6f;

glm::vec3 flat(glm::vec3 v) {
  v.y = 0.0f;
  return v;
}

float flatLength(const glm::vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

}  // namespace

int AiDriver::count() const { return static_cast<int>(points_.size()); }

// Accepts any index, negative ones too: with 5 points, -1 gives 4. The route must not be empty, or
// the remainder divides by zero.
glm::vec3 AiDriver::waypointPos(int k) const {
  const int n = count();
  return points_[static_cast<std::size_t>(((k % n) + n) % n)];
}

void AiDriver::readWaypoints() {
  const std::size_t n = waypointsContainer ? waypointsContainer->waypoints.size() : 0;
  if (waypointsContainer == pointsFrom_ && n == points_.size()) return;
  pointsFrom_ = waypointsContainer;
  points_.clear();
  for (std::size_t k = 0; k < n; ++k) points_.push_back(waypointsContainer->waypoints[k]->position());
  // Forces the bends to be worked out again even when the new route has as many points as the old.
  bends_.clear();
}

const std::vector<AiDriver::Bend>& AiDriver::bends(float lateralAccel) const {
  if (bends_.size() == points_.size() && bendsGrip_ == lateralAccel && bendsSkill_ == skill) return bends_;
  bendsGrip_ = lateralAccel;
  bendsSkill_ = skill;
  const int n = count();
  bends_.assign(static_cast<std::size_t>(n), Bend{0.0f, false, 0.0f});
  for (int j = 0; j < n; ++j) {
    const glm::vec3 p0 = waypointPos(j - 1), p1 = waypointPos(j), p2 = waypointPos(j + 1);
    const glm::vec3 d0 = flat(p1 - p0), d1 = flat(p2 - p1);
    const float l0 = flatLength(d0), l1 = flatLength(d1);
    Bend& b = bends_[static_cast<std::size_t>(j)];
    b.legM = l1;
    if (l0 > 1e-3f && l1 > 1e-3f) {
      // Rounding can push the quotient just past 1, where acos would give NaN.
      const float cosA = std::clamp(glm::dot(d0, d1) / (l0 * l1), -1.0f, 1.0f);
      const float angle = std::acos(cosA);
      if (angle > 0.02f) {
        // Treats the bend as an arc: two 20 m legs turning 0.5 rad give a 40 m radius, and 4 m/s²
        // of grip then allows about 12.6 m/s at skill 1.
        const float radiusM = 0.5f * (l0 + l1) / angle;
        b.bend = true;
        b.cornerMs = std::sqrt(lateralAccel * radiusM) * skill;
      }
    }
  }
  return bends_;
}

void AiDriver::start() {
  controller_ = object().get<VehicleController>();
  if (!waypointsContainer) waypointsContainer = scene().findObjectOfType<WaypointContainer>();
  readWaypoints();
}

void AiDriver::advanceWaypoint(const glm::vec3& pos) {
  const int n = count();
  // Several close waypoints may be passed in one step; the bound ends the loop when all of them
  // lie within reach.
  for (int guard = 0; guard < 4; ++guard) {
    currentWaypoint = ((currentWaypoint % n) + n) % n;
    const glm::vec3 p = waypointPos(currentWaypoint);
    // The route's direction here comes from both neighbours. On a two-point route they coincide,
    // and the zero length skips the plane test.
    glm::vec3 dir = flat(waypointPos(currentWaypoint + 1) - waypointPos(currentWaypoint - 1));
    const float d = flatLength(pos - p);
    // Passing the plane through the waypoint, across the route, counts as reaching it when near.
    const bool passed = glm::dot(dir, dir) > 1e-6f && glm::dot(flat(pos - p), glm::normalize(dir)) > 0.0f && d < 35.0f;
    if (d >= kReachM && !passed) return;
    currentWaypoint = (currentWaypoint + 1) % n;
  }
}

glm::vec3 AiDriver::pointAhead(const glm::vec3& pos, float distanceM) const {
  const int n = count();
  glm::vec3 a = waypointPos(currentWaypoint - 1), b = waypointPos(currentWaypoint);
  glm::vec3 ab = b - a;
  float t = glm::dot(ab, ab) > 1e-6f ? std::clamp(glm::dot(pos - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 1.0f;
  glm::vec3 s = a + ab * t;
  float left = distanceM;
  // Walks leg by leg from the nearest point on the current leg: with 6 m left on it, a 15 m
  // request ends 9 m into the next. A route shorter than the request ends after one lap.
  for (int k = 0; k < n; ++k) {
    const glm::vec3 e = waypointPos(currentWaypoint + k);
    const float len = glm::length(e - s);
    if (len >= left && len > 1e-4f) return s + (e - s) * (left / len);
    left -= len;
    s = e;
  }
  return s;
}

float AiDriver::cornerSpeedLimitMs(const glm::vec3& pos, float speedMs) const {
  const float grip = controller_->tuning.wheelFriction;
  const float lateralAccel = grip * 9.81f * 0.42f;
  // Braking distance plus 40 m: at 26 m/s it looks 92 m ahead.
  const float horizonM = speedMs * speedMs / (2.0f * kBrakeDecelMs2) + 40.0f;
  float limit = 1e9f;
  float along = flatLength(waypointPos(currentWaypoint) - pos);
  const int n = count();
  const std::vector<Bend>& at = bends(lateralAccel);
  for (int k = 0; k < std::min(n, 40) && along < horizonM; ++k) {
    const Bend& b = at[static_cast<std::size_t>((((currentWaypoint + k) % n) + n) % n)];
    // The speed from which steady braking still reaches the bend at its own speed: 10 m/s allowed
    // 30 m ahead permits about 22 m/s now.
    if (b.bend) limit = std::min(limit, std::sqrt(b.cornerMs * b.cornerMs + 2.0f * kBrakeDecelMs2 * along));
    along += b.legM;
  }
  return std::max(limit, 7.0f);
}

PhysicsWorld* AiDriver::world() const {
  if (!world_) world_ = dynamic_cast<PhysicsWorld*>(scene().physics());
  return world_;
}

// Returns the sideways shift of the aim in metres, positive to the right. The cap is only ever
// lowered, so the caller must set it high first.
float AiDriver::avoidance(const glm::vec3& pos, const glm::quat& rot, float& speedCapMs) const {
  auto* world = this->world();
  if (!world) return 0.0f;
  const glm::quat inv = glm::inverse(rot);
  float offset = 0.0f;
  for (int k = 0; k < world->bodyCount(); ++k) {
    SceneObject* o = world->bodyObject(k);
    if (!o || o == &object() || !o->activeInHierarchy()) continue;
    const glm::vec3 rel = inv * (o->position() - pos);
    if (rel.z <= 0.0f || rel.z > kAvoidAheadM || std::abs(rel.x) > kAvoidSideM) continue;
    const float side = rel.x > 0.0f ? -1.0f : 1.0f;
    // Nearer and more central bodies push harder: one 1.3 m to the right and 9 m ahead adds -0.75
    // m.
    offset += side * (1.0f - std::abs(rel.x) / kAvoidSideM) * (1.0f - rel.z / kAvoidAheadM) * 3.0f;
    if (rel.z < 7.0f && std::abs(rel.x) < 1.4f)
      if (auto* v = o->get<VehicleController>()) speedCapMs = std::min(speedCapMs, v->speedKmh() / 3.6f + 0.5f);
  }
  return std::clamp(offset, -3.0f, 3.0f);
}

void AiDriver::recover() {
  readWaypoints();
  const int n = count();
  if (!controller_ || n == 0) return;
  const int last = ((currentWaypoint - 1) % n + n) % n;
  const glm::vec3 p = waypointPos(last);
  glm::vec3 dir = flat(waypointPos(last + 1) - p);
  if (glm::dot(dir, dir) < 1e-6f) dir = glm::vec3(0, 0, 1);
  dir = glm::normalize(dir);
  const glm::quat rot = glm::angleAxis(std::atan2(dir.x, dir.z), glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::vec3 right = rot * glm::vec3(1.0f, 0.0f, 0.0f);
  auto* world = this->world();
  // Beside anyone already standing on the waypoint rather than on top of them.
  glm::vec3 spot = p;
  // When all five places are taken, the last one tried is used anyway.
  for (float side : {0.0f, 3.0f, -3.0f, 6.0f, -6.0f}) {
    spot = p + right * side;
    bool taken = false;
    for (int k = 0; world && k < world->bodyCount(); ++k) {
      SceneObject* o = world->bodyObject(k);
      if (o && o != &object() && o->activeInHierarchy() && glm::length(o->position() - spot) < 2.5f) taken = true;
    }
    if (!taken) break;
  }
  const float ground = world ? world->groundHeight(spot.x, spot.z) : PhysicsWorld::kNoGround;
  spot.y = (ground == PhysicsWorld::kNoGround ? p.y : ground) + 0.3f;
  controller_->teleport(spot, rot);
  // Without this reset the next step would find the same timers expired and recover again.
  stuckTimerS_ = reverseTimerS_ = upsideDownS_ = noProgressS_ = 0.0f;
  bestDistanceM_ = 1e9f;
  ++recoveries_;
}

void AiDriver::fixedUpdate() {
  if (!controller_) controller_ = object().get<VehicleController>();
  if (!controller_) return;
  readWaypoints();
  // Clearing the timers keeps time spent waiting without control from counting as stuck.
  if (!controller_->canControl || count() < 2) {
    controller_->controls = VehicleControls{};
    stuckTimerS_ = reverseTimerS_ = noProgressS_ = 0.0f;
    return;
  }
  const float dt = engine().fixedDeltaTime();
  const glm::vec3 pos = object().position();
  const glm::quat rot = object().rotation();
  const float speed = controller_->speedKmh() / 3.6f;

  advanceWaypoint(pos);

  // Pure pursuit toward a point further along the route, pushed aside around other racers.
  float speedCap = 1e9f;
  const float offset = avoidance(pos, rot, speedCap);
  const float lookAheadM = std::clamp(7.0f + speed * 0.55f, 8.0f, 24.0f);
  glm::vec3 target = pointAhead(pos, lookAheadM) + (rot * glm::vec3(1.0f, 0.0f, 0.0f)) * offset;
  const glm::vec3 local = glm::inverse(rot) * (target - pos);
  float steer;
  if (local.z < 0.5f) {
    steer = local.x >= 0.0f ? 1.0f : -1.0f;
  } else {
    const float l2 = local.x * local.x + local.z * local.z;
    // The wheel angle whose arc passes through the target: 2 m to the side and 10 m ahead with a 2
    // m wheelbase needs about 0.077 rad.
    const float angle = std::atan(2.0f * controller_->wheelbaseM() * local.x / l2);
    steer = std::clamp(angle / std::max(controller_->maxSteerRadNow(), 0.05f), -1.0f, 1.0f);
  }

  // The extra 2 m/s keeps the throttle full at top speed, where the error would otherwise be 0 and
  // give half throttle.
  const float wanted = std::min({cornerSpeedLimitMs(pos, speed), speedCap, controller_->tuning.maxSpeedKmh / 3.6f + 2.0f});
  VehicleControls c;
  const float err = wanted - speed;
  if (err > 0.5f) {
    c.throttle = 1.0f;
  } else if (err < -1.5f) {
    c.brake = std::clamp(-err / 5.0f, 0.25f, 1.0f);
  } else {
    c.throttle = std::clamp(0.5f + err * 0.4f, 0.0f, 1.0f);
  }
  // Slow while pointing well away from the route: turn first.
  if (local.z < 0.0f && speed > 6.0f) {
    c.throttle = 0.0f;
    c.brake = 0.5f;
  }
  c.steer = steer;

  // A burst starts on a straight with a good reserve and lasts until the reserve runs low or a
  // bend comes.
  if (useNitro && controller_->tuning.nitroEnabled) {
    const bool straight = std::abs(steer) < 0.2f && c.throttle >= 1.0f && speed > 8.0f;
    // Between 5 and 60 the previous state holds, so nitro does not flicker on and off around one
    // threshold.
    if (!straight || controller_->nitroReserve <= 5.0f) nitroHeld_ = false;
    else if (controller_->nitroReserve > 60.0f) nitroHeld_ = true;
    if (nitroHeld_) c.boost = kBoostNitro;
  }

  // Stuck: back off for a while, then put back on the route.
  if (reverseTimerS_ > 0.0f) {
    reverseTimerS_ -= dt;
    // The steer is mirrored because rolling backwards swings the nose the other way.
    c = VehicleControls{0.0f, 1.0f, -steer, 0.0f, kBoostResting};
  }
  if (speed < kStuckSpeedMs)
    stuckTimerS_ += dt;
  else
    stuckTimerS_ = 0.0f;
  // The narrow window, a step and a half wide, allows one reverse per stuck spell; otherwise
  // another would start at 3.5 s.
  if (stuckTimerS_ >= kStuckReverseAfterS && reverseTimerS_ <= 0.0f && stuckTimerS_ < kStuckReverseAfterS + dt * 1.5f)
    reverseTimerS_ = kReverseForS;

  const float toWaypoint = flatLength(waypointPos(currentWaypoint) - pos);
  // Catches a vehicle that moves but gets nowhere, such as one circling, which the stuck timer
  // misses.
  if (currentWaypoint != progressWaypoint_ || toWaypoint < bestDistanceM_ - 1.0f) {
    progressWaypoint_ = currentWaypoint;
    bestDistanceM_ = toWaypoint;
    noProgressS_ = 0.0f;
  } else {
    noProgressS_ += dt;
  }

  upsideDownS_ = object().up().y < 0.3f ? upsideDownS_ + dt : 0.0f;
  bool fellOff = false;
  // Ground is queried on every tenth step, so a fall may be noticed a few steps late. Where there
  // is no ground, a fixed height of -50 m decides.
  if (++groundCheckStep_ >= 10) {
    groundCheckStep_ = 0;
    if (auto* world = this->world()) {
      const float g = world->groundHeight(pos.x, pos.z);
      fellOff = g == PhysicsWorld::kNoGround ? pos.y < -50.0f : pos.y < g - 2.0f;
    }
  }
  if (stuckTimerS_ >= kStuckRecoverAfterS || upsideDownS_ > 1.5f || fellOff || noProgressS_ > kNoProgressRecoverAfterS) {
    recover();
    // The controls were worked out for the old place and must not act at the new one.
    c = VehicleControls{};
  }
  controller_->controls = c;
}

void AiDriver::onTriggerExit(SceneObject& other) {
  if (other.tag == "coin") other.setActive(false);
}

}  // namespace dr

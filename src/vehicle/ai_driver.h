#pragma once
// The waypoint-following driver: steers toward the route, brakes for corners, avoids the other
// racers and recovers when stuck. It drives only while its controller's canControl is set.
// When a trigger contact of its vehicle ends with an object tagged "coin", it hides that coin
// (the game's coin removal by opponents). A route's waypoints stand still: the driver reads
// their positions once per container and keeps them.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"

namespace dr {

class PhysicsWorld;
class VehicleController;
class WaypointContainer;

class AiDriver : public Component {
public:
  WaypointContainer* waypointsContainer = nullptr;  // else the first active one, on start
  int32_t currentWaypoint = 0;
  float skill = 1.0f;  // 0.7 .. 1.1: scales the target speed through corners
  // Presses nitro on straights while the reserve lasts, as a player would (the autopilot).
  bool useNitro = false;

  void start() override;
  void fixedUpdate() override;
  void onTriggerExit(SceneObject& other) override;

  bool stuck() const { return stuckTimerS_ > 0.0f; }
  // Seconds spent stuck (slow while asking to move) so far; recovery resets it.
  float stuckSeconds() const { return stuckTimerS_; }
  int recoveries() const { return recoveries_; }

  // Puts the vehicle back on the route at the last waypoint, facing the next.
  void recover();

private:
  glm::vec3 waypointPos(int k) const;
  int count() const;
  // Takes the positions of `waypointsContainer` when it is not the one they came from.
  void readWaypoints();
  void advanceWaypoint(const glm::vec3& pos);
  glm::vec3 pointAhead(const glm::vec3& pos, float distanceM) const;
  float cornerSpeedLimitMs(const glm::vec3& pos, float speedMs) const;
  float avoidance(const glm::vec3& pos, const glm::quat& rot, float& speedCapMs) const;
  // The scene's physics world once there is one (a scene keeps the one it made first).
  PhysicsWorld* world() const;

  VehicleController* controller_ = nullptr;
  mutable PhysicsWorld* world_ = nullptr;
  const WaypointContainer* pointsFrom_ = nullptr;
  std::vector<glm::vec3> points_;
  // Per waypoint, what cornering there depends on alone: the flat length of the leg to the next
  // waypoint, and whether it is a bend and the speed the bend allows. Made again when the
  // waypoints, the grip or the skill change.
  struct Bend {
    float legM;
    bool bend;
    float cornerMs;
  };
  mutable std::vector<Bend> bends_;
  mutable float bendsGrip_ = -1.0f, bendsSkill_ = -1.0f;
  const std::vector<Bend>& bends(float lateralAccel) const;
  float stuckTimerS_ = 0.0f;
  float reverseTimerS_ = 0.0f;
  float upsideDownS_ = 0.0f;
  float noProgressS_ = 0.0f;
  float bestDistanceM_ = 1e9f;
  int progressWaypoint_ = -1;
  int groundCheckStep_ = 0;
  int recoveries_ = 0;
  bool nitroHeld_ = false;
};

}  // namespace dr

#pragma once
// A quad bike on Bullet's raycast vehicle: four wheels with suspension, engine, brakes,
// steering, handbrake and nitro. The game relies on canControl, the front-left wheel's local
// position, the nitro routine (which tells the NitroStepListener on the vehicle's object of each
// run) and the controls written by whoever drives it.
#include <glm/glm.hpp>

#include <array>
#include <memory>

#include "engine/component.h"
#include "vehicle/vehicle_controls.h"

namespace dr {

class AudioSource;

struct VehicleTuning {
  float massKg = 320.0f;
  float maxSpeedKmh = 95.0f;
  float engineForceN = 2600.0f;
  float brakeForceN = 2800.0f;      // all four wheels together
  float maxSteerDeg = 32.0f;
  float wheelFriction = 1.6f;       // grip
  float rearGripScale = 1.0f;       // < 1 drifts more easily
  float suspensionStiffness = 26.0f;
  float suspensionRestM = 0.35f;
  bool nitroEnabled = true;
  float nitroForceN = 2400.0f;
  float nitroReserveMax = 100.0f;
  float nitroDrainPerS = 35.0f;
  float nitroRefillPerS = 12.0f;
  float nitroRefillDelayS = 1.5f;
  // Geometry of the quad: wheels about the body, the body's box above them.
  float wheelRadiusM = 0.34f;
  float halfTrackM = 0.52f;      // wheel centre from the middle, sideways
  float halfWheelbaseM = 0.64f;  // wheel centre from the middle, lengthways
  // Arcade helpers.
  float downforcePerMs2 = 0.9f;  // N per (m/s)^2
  float antiRollNPerM = 9000.0f;
  float yawAssist = 2.5f;        // 1/s toward the yaw rate the steering asks for
  float uprightAssist = 6.0f;    // 1/s^2 per radian of tilt
};

struct WheelState {
  glm::vec3 localPosition{0.0f};  // hub, following the suspension
  float steerRad = 0.0f;
  float spinRad = 0.0f;
  float radius = 0.36f;
  bool grounded = false;
  float slip = 0.0f;  // 0 grip .. 1 sliding
};

class VehicleController : public Component {
public:
  VehicleController();
  ~VehicleController() override;

  VehicleTuning tuning;
  bool canControl = false;
  VehicleControls controls;
  float nitroReserve = 100.0f;
  AudioSource* nitroSound = nullptr;
  AudioSource* engineSound = nullptr;

  glm::vec3 frontLeftWheelLocalPosition() const;
  const std::array<WheelState, 4>& wheels() const;
  float speedKmh() const;          // how fast, any direction
  // How fast along the ground it stands on, as its wheels would tell: a drop onto its springs
  // or a bounce on them is no speed.
  float groundSpeedKmh() const;
  float forwardSpeedMs() const;    // along the vehicle's forward axis, negative backing up
  glm::vec3 velocity() const;
  // The steering lock at the current speed (it narrows as speed rises).
  float maxSteerRadNow() const;
  float wheelbaseM() const { return tuning.halfWheelbaseM * 2.0f; }
  bool grounded() const;           // any wheel touching
  bool burningNitro() const { return nitroBurning_; }
  // Puts the vehicle at rest at a pose (spawn, recovery).
  void teleport(const glm::vec3& positionWS, const glm::quat& rotationWS);

  void awake() override;
  void start() override;
  void fixedUpdate() override;
  void update() override;
  void onDestroy() override;

  struct Impl;

private:
  void nitroStep(float dtS);
  std::unique_ptr<Impl> impl_;
  std::array<WheelState, 4> wheels_{};
  bool nitroBurning_ = false;  // stands for the loop sound when the vehicle has none
};

}  // namespace dr

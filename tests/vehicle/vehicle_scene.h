#pragma once
// Small driving scenes for the vehicle tests: flat ground and quads on it.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "physics/physics_world.h"
#include "vehicle/vehicle_controller.h"

namespace dr::test {

// A flat square of ground, `halfSizeM` each way from the origin, at height 0.
inline void addFlatGround(Scene& s, float halfSizeM = 400.0f) {
  const int n = static_cast<int>(halfSizeM * 2.0f / 4.0f) + 1;
  PhysicsWorld::of(s).addHeightfield(std::vector<float>(static_cast<std::size_t>(n) * n, 0.0f), n, n, 4.0f,
                                     {-halfSizeM, 0.0f, -halfSizeM});
}

// A quad as the race scenes build one: the controller on the object, the nitro loop sound on
// a child.
inline VehicleController& addQuad(Scene& s, const std::string& name, glm::vec3 pos, float yawRad = 0.0f) {
  auto& o = s.create(name);
  o.localPosition = pos;
  o.localRotation = glm::angleAxis(yawRad, glm::vec3(0, 1, 0));
  auto& v = o.add<VehicleController>();
  auto& sound = s.create(name + "Nitro", &o).add<AudioSource>();
  sound.clip = "nitro";
  v.nitroSound = &sound;
  return v;
}

class DrivingScene {
public:
  explicit DrivingScene(std::function<void(Scene&)> builder) {
    engine.registerScene("T", std::move(builder));
    engine.loadSceneNow("T");
  }
  void steps(int n) {
    const auto target = engine.physicsSteps() + static_cast<uint64_t>(n);
    while (engine.physicsSteps() < target) engine.runFrame(0.02f);
  }
  void seconds(float s) { steps(static_cast<int>(s / kFixedStepS + 0.5f)); }
  Scene& scene() { return *engine.scene(); }
  SceneObject& obj(const std::string& name) { return *scene().find(name); }
  VehicleController& quad(const std::string& name) { return *obj(name).get<VehicleController>(); }

  Engine engine;
};

}  // namespace dr::test

// One 0.02 s physics step of a race: five quads driving on a heightfield among 65 trigger
// volumes (checkpoints and coins), trigger events included.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "physics/colliders.h"
#include "physics/physics_world.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_tunings.h"

namespace dr {
namespace {

void buildRace(Scene& s) {
  // 1 km square of gentle hills, 2 m cells.
  const int n = 501;
  std::vector<float> h(static_cast<std::size_t>(n) * n);
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) h[static_cast<std::size_t>(z) * n + x] = 1.5f * std::sin(x * 0.05f) * std::cos(z * 0.04f);
  PhysicsWorld::of(s).addHeightfield(std::move(h), n, n, 2.0f, {-500, 0, -500});
  for (int k = 0; k < 65; ++k) {
    auto& t = s.create(fmt::format("T{}", k));
    t.tag = k < 5 ? "checkpoint" : "coin";
    t.localPosition = {-8.0f + (k % 5) * 4.0f, 1.0f, -200.0f + (k / 5) * 25.0f};
    if (k < 5) {
      auto& b = t.add<BoxCollider>();
      b.isTrigger = true;
      b.size = {20, 4, 1};
    } else {
      auto& c = t.add<SphereCollider>();
      c.isTrigger = true;
      c.radius = 1.0f;
    }
  }
  for (int k = 0; k < 5; ++k) {
    auto& o = s.create(fmt::format("Quad{}", k));
    o.localPosition = {-8.0f + k * 4.0f, 2.0f, -240.0f};
    auto& v = o.add<VehicleController>();
    v.tuning = playerVehicleTuning(k);
    v.canControl = true;
    v.controls.throttle = 1.0f;
    v.controls.steer = 0.05f * (k - 2);
  }
}

void BM_RacePhysicsStep(benchmark::State& state) {
  Engine engine;
  engine.registerScene("Bench", buildRace);
  engine.loadSceneNow("Bench");
  for (int k = 0; k < 100; ++k) engine.runFrame(0.02f);  // settled and rolling
  int steps = 0;
  for (auto _ : state) {
    Scene& scene = *engine.scene();
    scene.runFixedUpdates();
    scene.physics()->step(kFixedStepS);
    scene.physics()->deliverTriggerEvents();
    // Back to the start line now and then, so the quads keep crossing the volumes.
    if (++steps % 1000 == 0) {
      state.PauseTiming();
      engine.loadSceneNow("Bench");
      for (int k = 0; k < 100; ++k) engine.runFrame(0.02f);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_RacePhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dr

// The frame loop's own cost: one frame with 1,000 objects carrying a few components each, and
// whole headless races of each kind (real-time factor, game seconds per wall second).
#include <benchmark/benchmark.h>

#include "app/service_set.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "physics/nav_mesh.h"
#include "scenes/world/world_terrain.h"
#include "scenes/scene_registry.h"
#include "state/keys.h"
#include "state/scenes.h"

namespace dr {
namespace {

class Spinner : public Component {
public:
  void update() override { object().localRotation = glm::angleAxis(0.01f, glm::vec3(0, 1, 0)) * object().localRotation; }
};

class Counter : public Component {
public:
  int n = 0;
  void fixedUpdate() override { ++n; }
  void lateUpdate() override { n += object().activeInHierarchy() ? 1 : 0; }
};

void BM_FrameWith1000Objects(benchmark::State& state) {
  Engine engine;
  engine.registerScene("Bench", [](Scene& s) {
    SceneObject* parent = nullptr;
    for (int i = 0; i < 1000; ++i) {
      // Appended rather than "O" + to_string(i), which GCC 12 misreads as an overlapping copy.
      std::string name = "O";
      name += std::to_string(i);
      SceneObject& o = s.create(name, i % 10 == 0 ? nullptr : parent);
      if (i % 10 == 0) parent = &o;
      o.add<Spinner>();
      o.add<Counter>();
      o.add<Renderer>().mesh = "rock";
    }
  });
  engine.loadSceneNow("Bench");
  for (auto _ : state) engine.runFrame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWith1000Objects);

// A whole race of `level` with the autopilot, on an in-memory store; reports the real-time
// factor. The first iteration includes building the world once for the process.
void BM_WholeRace(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  double gameS = 0.0;
  uint64_t frames = 0, steps = 0;
  useBakedHeights(bakedHeights());  // as the game does
  useBakedNavMeshes(bakedNavMeshes());
  for (auto _ : state) {
    Engine engine(std::make_unique<Prefs>(), 1);
    ServiceSetOptions so;
    so.autopilot = true;
    ServiceSet services(engine, so);
    registerGameScenes(engine, services.services());
    engine.prefs().setInt(keys::LevelNumber, level);
    engine.prefs().setInt(keys::gameplaystart, 1);
    engine.loadSceneNow(scenes::Race);
    const uint64_t loads = engine.sceneLoads();
    while (engine.sceneLoads() == loads && engine.gameSeconds() < 400.0) engine.runFrame(1.0f / 60.0f);
    gameS += engine.gameSeconds();
    frames += engine.frameCount();
    steps += engine.physicsSteps();
  }
  state.counters["game_s_per_wall_s"] = benchmark::Counter(gameS, benchmark::Counter::kIsRate);
  state.counters["us_per_frame"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                         benchmark::Counter::kIs1000);
  state.counters["physics_steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}
// One level of each kind: Classic, OnevsOne, Elimination, TimeTrial.
BENCHMARK(BM_WholeRace)->Arg(1)->Arg(3)->Arg(7)->Arg(9)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace dr

// How long the race scene's worlds take to build, the first time in a process (data read,
// heights, meshes, props) and every later time (scene objects only), and a route's nav mesh.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/engine.h"
#include "engine/scene.h"
#include "physics/nav_mesh.h"
#include "scenes/world/built_world.h"
#include "scenes/world/race_world.h"

namespace dr {
namespace {

void BM_WorldFromData(benchmark::State& state) {
  for (auto _ : state) {
    auto w = BuiltWorld::make(loadWorldDef(worldFilePath(state.range(0) ? "green" : "modern")), "F", "B");
    benchmark::DoNotOptimize(w.get());
  }
}
BENCHMARK(BM_WorldFromData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RaceWorldWarm(benchmark::State& state) {
  Engine engine;
  {
    Scene warm(engine, "Race");
    buildRaceWorld(warm);
  }
  for (auto _ : state) {
    auto scene = std::make_unique<Scene>(engine, "Race");
    benchmark::DoNotOptimize(buildRaceWorld(*scene).ModernEnvDay);
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RaceWorldWarm)->Unit(benchmark::kMillisecond);

void BM_RouteNavMesh(benchmark::State& state) {
  const BuiltWorld& w = builtWorld(state.range(0) ? "green" : "modern");
  for (auto _ : state) {
    auto mesh = NavMesh::build(*w.navGeometry[0]);
    benchmark::DoNotOptimize(mesh.get());
    state.counters["tiles"] = mesh ? mesh->tileCount() : 0;
    state.counters["polys"] = mesh ? mesh->polygonCount() : 0;
  }
}
BENCHMARK(BM_RouteNavMesh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace dr

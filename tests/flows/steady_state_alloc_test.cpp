// The frame loop of a race allocates nothing once warmed up: racing for a while must not grow
// the heap frame by frame. Counted with a replacement of the global operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/service_set.h"
#include "engine/engine.h"
#include "scenes/scene_registry.h"
#include "state/keys.h"
#include "state/scenes.h"

namespace {
std::atomic<uint64_t> gAllocations{0};
}

namespace {
void* counted(std::size_t n) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
}  // namespace

// Every plain form, so that whatever allocates through one frees through its partner.
void* operator new(std::size_t n) {
  if (void* p = counted(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = counted(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace dr {
namespace {

TEST(SteadyState, ARaceFrameAllocatesNothingOnceWarm) {
  Engine engine(std::make_unique<Prefs>(), 1);
  ServiceSetOptions so;
  so.autopilot = true;
  ServiceSet services(engine, so);
  registerGameScenes(engine, services.services());
  engine.prefs().setInt(keys::LevelNumber, 1);
  engine.prefs().setInt(keys::gameplaystart, 1);
  engine.loadSceneNow(scenes::Race);
  // Warm up past the release, the first waypoints, skid marks and nitro bursts.
  for (int i = 0; i < 60 * 12; ++i) engine.runFrame(1.0f / 60.0f);
  ASSERT_EQ(engine.sceneName(), scenes::Race);
  const uint64_t before = gAllocations.load();
  const int frames = 60 * 20;
  for (int i = 0; i < frames; ++i) engine.runFrame(1.0f / 60.0f);
  const uint64_t allocations = gAllocations.load() - before;
  // A rare allocation (a container meeting a new high-water mark) is tolerated; one per frame is not.
  std::printf("allocations in %d warm race frames: %llu\n", frames, static_cast<unsigned long long>(allocations));
  EXPECT_LT(allocations, static_cast<uint64_t>(frames / 20)) << allocations << " allocations in " << frames << " frames";
}

}  // namespace
}  // namespace dr

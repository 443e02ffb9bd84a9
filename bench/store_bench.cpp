// What the saved game costs the frame loop: writes go to memory and reach the SQLite file in one
// transaction at most every 50 ms of wall time, so a write's true price is its own cost plus its
// share of those flushes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/log.h"
#include "engine/prefs.h"
#include "platform/store_open.h"

namespace {

using Clock = std::chrono::steady_clock;

// The keys a race writes most often.
constexpr const char* kKeys[8] = {"coins", "PlayerPosition", "A1Position", "A2Position",
                                  "A3Position", "A4Position", "skid", "nos"};

struct BenchStore {
  std::string dir;
  dr::Prefs prefs;
  BenchStore() : dir(makeDir()), prefs(open(dir)) {}
  ~BenchStore() { std::filesystem::remove_all(dir); }

  static std::string makeDir() {
    char tmpl[] = "/tmp/dr_store_bench_XXXXXX";
    return ::mkdtemp(tmpl);
  }
  static std::unique_ptr<dr::PrefsBackend> open(const std::string& dir) {
    auto r = dr::openStore(dir);
    if (!r.backend) std::abort();
    return std::move(r.backend);
  }
};

// A burst of writes with the frame loop's flush rule: one transaction once 50 ms have passed.
void BM_SetIntBurstFlushEvery50ms(benchmark::State& state) {
  BenchStore s;
  auto last = Clock::now();
  int32_t v = 0;
  int64_t flushes = 0;
  for (auto _ : state) {
    ++v;
    s.prefs.setInt(kKeys[v & 7], v);
    auto now = Clock::now();
    if (now - last >= std::chrono::milliseconds(50)) {
      if (!s.prefs.flush()) state.SkipWithError("flush failed");
      last = now;
      ++flushes;
    }
  }
  s.prefs.flush();
  state.counters["flushes"] = static_cast<double>(flushes);
}
BENCHMARK(BM_SetIntBurstFlushEvery50ms)->MinTime(2.0);

// The same writes with no flush: the in-memory part alone.
void BM_SetIntMemoryOnly(benchmark::State& state) {
  BenchStore s;
  int32_t v = 0;
  for (auto _ : state) {
    ++v;
    s.prefs.setInt(kKeys[v & 7], v);
  }
  benchmark::DoNotOptimize(s.prefs.getInt("coins"));
}
BENCHMARK(BM_SetIntMemoryOnly);

// One flush of N changed keys (the setInt calls are included; they cost nanoseconds).
void BM_FlushChangedKeys(benchmark::State& state) {
  BenchStore s;
  const int n = static_cast<int>(state.range(0));
  int32_t v = 0;
  for (auto _ : state) {
    ++v;
    for (int k = 0; k < n; ++k) s.prefs.setInt(kKeys[k], v);
    if (!s.prefs.flush()) state.SkipWithError("flush failed");
  }
}
BENCHMARK(BM_FlushChangedKeys)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

// Start-up: opening an existing store (schema check, quick_check, WAL) and loading it.
void BM_OpenExistingStore(benchmark::State& state) {
  BenchStore s;
  for (int i = 0; i < 40; ++i) s.prefs.setInt(fmt::format("key{}", i), i);
  s.prefs.flush();
  for (auto _ : state) {
    dr::Prefs p(BenchStore::open(s.dir));
    benchmark::DoNotOptimize(p.getInt("key1"));
  }
}
BENCHMARK(BM_OpenExistingStore)->Unit(benchmark::kMicrosecond);

}  // namespace

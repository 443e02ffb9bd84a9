/*
 * Plays autopilot races in forked worker processes and prints win rates, finish times and coin
 * payouts from their results. The parent first builds the job list and the race worlds, then
 * forks, so the children inherit both and need only an index from a shared atomic counter to pick
 * a race. Results travel back through a pipe as text lines of nine fields, which the parent groups
 * by level and reads until end of file. Only then does it reap the workers and print the tables,
 * so a partial result set still gives a report, along with a failing exit code.
 */
#include "app/balance.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <cstdio>
#include <fmt/format.h>
#include <map>
#include <string>
#include <vector>

#include "app/service_set.h"
#include "engine/cpus.h"
#include "engine/engine.h"
#include "results/player_statistics.h"
#include "scenes/scene_registry.h"
#include "scenes/world/race_world.h"
#include "state/keys.h"
#include "state/level_table.h"
#include "state/scenes.h"
#include "state/static_flags.h"

namespace dr {

namespace {
// A race that has not reached "Ending" after this much game time is cut off and counted lost.
constexpr double kRaceCapS = 420.0;
}  // namespace

BalanceRun simulateRace(int level, int run, int vehicle, uint64_t seed) {
  Engine engine(std::make_unique<Prefs>(), seed);
  ServiceSetOptions so;
  so.seed = seed;
  so.autopilot = true;
  ServiceSet services(engine, so);
  registerGameScenes(engine, services.services());
  engine.prefs().setInt(keys::LevelNumber, level);
  engine.prefs().setInt(keys::player, vehicle);
  engine.prefs().setInt(keys::gameplaystart, 1);
  engine.loadSceneNow(scenes::Race);
  // Taken after the race scene has loaded, so the next load of any scene ends the loop; the time
  // cap covers a race that never loads one.
  const uint64_t loads = engine.sceneLoads();
  while (engine.sceneLoads() == loads && engine.gameSeconds() < kRaceCapS) engine.runFrame(1.0f / 60.0f);
  BalanceRun r;
  r.level = level;
  r.run = run;
  // The win flag lives outside the engine and a worker plays many races in one process, so it is
  // read only when this race reached "Ending"; a race that was cut off counts as 0.
  r.won = engine.sceneName() == scenes::Ending ? PlayerFlags::winlose : 0;
  r.place = engine.prefs().getInt(keys::PlayerPosition);
  r.finishS = engine.prefs().getFloat(keys::playertime);
  r.gameS = engine.gameSeconds();
  r.skid = engine.prefs().getInt(keys::skid);
  r.nos = engine.prefs().getInt(keys::nos);
  r.coins = computeScore(r.place, r.finishS, r.skid, r.nos).total;
  return r;
}

namespace {

// Medians keep one wild race from hiding what a typical one pays.
template <typename Field>
int medianOf(std::vector<BalanceRun> runs, Field field) {
  // The list is taken by value, so sorting leaves the caller's order alone. An even count gives
  // the upper of the two middle values: with 4 runs, index 2 is the third smallest.
  if (runs.empty()) return 0;
  std::sort(runs.begin(), runs.end(), [&](const BalanceRun& a, const BalanceRun& b) { return field(a) < field(b); });
  return field(runs[runs.size() / 2]);
}

void printCoinsByPlace(int vehicle, const std::array<std::vector<BalanceRun>, 6>& byPlace) {
  std::printf("\nvehicle %d  place  races  median_skid  max_skid  median_coins  max_coins\n", vehicle);
  for (std::size_t p = 0; p < byPlace.size(); ++p) {
    const auto& runs = byPlace[p];
    if (runs.empty()) continue;
    int maxSkid = 0, maxCoins = 0;
    for (const auto& r : runs) {
      maxSkid = std::max(maxSkid, r.skid);
      maxCoins = std::max(maxCoins, r.coins);
    }
    // Index 0 to 4 stands for places 1 to 5, and index 5 collects the races without a valid place.
    const std::string place = p < 5 ? std::to_string(p + 1) : "none";
    std::printf("%16s  %5zu  %11d  %8d  %12d  %9d\n", place.c_str(), runs.size(),
                medianOf(runs, [](const BalanceRun& r) { return r.skid; }), maxSkid,
                medianOf(runs, [](const BalanceRun& r) { return r.coins; }), maxCoins);
  }
}

}  // namespace

int runBalance(const Options& options) {
  struct Job {
    int level, run;
  };
  // Races with a countdown end within 90 s of game time, the others may take 300: the long ones
  // go first, so that the last races handed out are short and no worker finishes far behind.
  std::vector<Job> jobs;
  for (bool countdown : {false, true})
    for (int level = 1; level <= kLevelCount; ++level) {
      const RaceKind kind = *raceKindOf(level);
      // Each pass keeps only the levels whose countdown status matches it, so a level is queued in
      // exactly one of the two passes.
      if ((kind == RaceKind::TimeTrial || kind == RaceKind::Elimination) != countdown) continue;
      for (int run = 0; run < options.runs; ++run) jobs.push_back({level, run});
    }

  // Never more workers than races, since an extra one would find the queue already empty.
  const int workers = std::min(allowedCpus(), static_cast<int>(jobs.size()));
  const int vehicle = options.vehicle.value_or(0);
  std::fprintf(stderr, "balance: %zu races on %d worker%s\n", jobs.size(), workers, workers == 1 ? "" : "s");
  // Made once here and shared by every worker forked below.
  prepareRaceWorlds();

  // Workers take the next job from a counter they share, and write one line per race into
  // one pipe; a line is far shorter than PIPE_BUF, so lines never interleave.
  void* shared = mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    std::fprintf(stderr, "dustriders: --balance: cannot share the job queue: %s\n", std::strerror(errno));
    return 1;
  }
  // The counter is constructed inside the shared mapping; an ordinary variable would be copied at
  // fork, and each worker would then run every race.
  auto* next = new (shared) std::atomic<int>(0);
  int fds[2];
  if (pipe(fds) != 0) {
    std::fprintf(stderr, "dustriders: --balance: cannot make a pipe: %s\n", std::strerror(errno));
    return 1;
  }
  std::vector<pid_t> pool;
  // Empties the stdio buffers before forking, so that no child inherits pending output it could
  // write a second time.
  std::fflush(nullptr);
  for (int w = 0; w < workers; ++w) {
    pid_t pid = fork();
    if (pid < 0) {
      // Workers already started can still drain the whole queue, so a failed fork only stops
      // adding more; having none at all is counted as a failure further down.
      std::fprintf(stderr, "dustriders: --balance: cannot start worker %d: %s\n", w + 1, std::strerror(errno));
      break;
    }
    if (pid == 0) {
      close(fds[0]);
      // fetch_add returns the value before the increment, so no two workers get the same index.
      // With 3 jobs the indexes 0, 1 and 2 are played, and a worker that draws 3 or more leaves.
      for (int j = next->fetch_add(1); j < static_cast<int>(jobs.size()); j = next->fetch_add(1)) {
        // The seed depends on level and run, not on which worker plays the race: base seed 1,
        // level 3, run 2 gives 3003. Seeds stay distinct across levels while run is below 1000.
        BalanceRun r = simulateRace(jobs[j].level, jobs[j].run, vehicle,
                                     options.seed + static_cast<uint64_t>(jobs[j].level) * 1000u +
                                         static_cast<uint64_t>(jobs[j].run));
        char line[128];
        // The field order must match the fscanf in the parent. Times are rounded to milliseconds
        // here, but the coins were already computed from the unrounded finish time.
        const int n = std::snprintf(line, sizeof line, "%d %d %d %d %.3f %.3f %d %d %d\n", r.level, r.run, r.won,
                                    r.place, r.finishS, r.gameS, r.skid, r.nos, r.coins);
        if (write(fds[1], line, static_cast<std::size_t>(n)) != n) _exit(1);
      }
      // _exit skips the exit handlers and static destructors inherited from the parent, which must
      // run only there.
      _exit(0);
    }
    pool.push_back(pid);
  }
  // The parent must drop its own write end before reading, or the pipe would never report end of
  // file and the loop below would wait for ever.
  close(fds[1]);

  std::map<int, std::vector<BalanceRun>> byLevel;
  std::size_t done = 0;
  FILE* results = fdopen(fds[0], "r");
  BalanceRun r;
  // finishS is a float and gameS a double, hence %f and %lf. Anything short of nine fields, end of
  // file included, ends the reading.
  while (std::fscanf(results, "%d %d %d %d %f %lf %d %d %d", &r.level, &r.run, &r.won, &r.place, &r.finishS, &r.gameS,
                     &r.skid, &r.nos, &r.coins) == 9) {
    byLevel[r.level].push_back(r);
    ++done;
    const int width = 40;
    // Multiplying before dividing keeps the integer result useful: 30 of 120 races fill 40 * 30 /
    // 120 = 10 cells.
    const int filled = static_cast<int>(width * done / jobs.size());
    std::fprintf(stderr, "\r[%s%s] %zu/%zu races", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(width - filled), '.').c_str(), done, jobs.size());
  }
  std::fprintf(stderr, "\n");
  std::fclose(results);
  munmap(shared, sizeof(std::atomic<int>));
  int failedWorkers = pool.empty() ? 1 : 0;
  // Waiting comes after the pipe is drained; the other way round, workers blocked on a full pipe
  // would never exit. A worker killed by a signal counts as failed too.
  for (pid_t pid : pool) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failedWorkers;
  }
  if (done != jobs.size()) {
    std::fprintf(stderr, "dustriders: --balance: %zu of %zu races came back\n", done, jobs.size());
    ++failedWorkers;
  }

  std::printf("level kind        win%%  median_finish  clock  places(1/2/3/4/5/none)\n");
  struct Band {
    int races = 0, wins = 0;
  };
  std::map<int, Band> bands;
  std::array<std::vector<BalanceRun>, 6> byPlace;  // 1st..5th, then no place
  // The map yields levels in ascending order however the results arrived, and holds only levels
  // with at least one result, so the division by runs.size() is never by zero.
  for (auto& [level, runs] : byLevel) {
    const RaceKind kind = *raceKindOf(level);
    int wins = 0;
    std::array<int, 6> places{};
    std::vector<float> finishes;
    for (auto& r : runs) {
      wins += r.won;
      const int slot = r.place >= 1 && r.place <= 5 ? r.place - 1 : 5;
      places[slot]++;
      byPlace[slot].push_back(r);
      // A finish time of 0 means the player did not finish; leaving it out makes the median cover
      // finishers only.
      if (r.finishS > 0.0f) finishes.push_back(r.finishS);
    }
    std::sort(finishes.begin(), finishes.end());
    const bool countdown = kind == RaceKind::TimeTrial || kind == RaceKind::Elimination;
    std::string median = finishes.empty() ? "-" : fmt::format("{:.1f}", finishes[finishes.size() / 2]);
    std::printf("%5d %-11s %4.0f  %13s  %5s  %d/%d/%d/%d/%d/%d\n", level, std::string(raceKindName(kind)).c_str(),
                100.0 * wins / static_cast<double>(runs.size()), median.c_str(), countdown ? "90" : "300",
                places[0], places[1], places[2], places[3], places[4], places[5]);
    // Subtracting 1 first keeps level 10 in band 0, printed as 1-10, while level 11 opens band 1,
    // printed as 11-20.
    Band& b = bands[(level - 1) / 10];
    b.races += static_cast<int>(runs.size());
    b.wins += wins;
  }
  std::printf("\nband    races  win%%\n");
  for (auto& [band, b] : bands)
    std::printf("%2d-%-2d  %6d  %4.0f\n", band * 10 + 1, band * 10 + 10, b.races, 100.0 * b.wins / b.races);
  printCoinsByPlace(vehicle, byPlace);
  return failedWorkers > 0 ? 1 : 0;
}

}  // namespace dr

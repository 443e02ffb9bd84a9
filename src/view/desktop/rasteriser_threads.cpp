/*
 * Pins each llvmpipe thread of this process to one allowed CPU. The threads are found by name
 * under /proc/self/task, and the index in the name picks the CPU. The list is read once per call,
 * so threads started later are not placed.
 */
#include "view/rasteriser_threads.h"

#include <dirent.h>
#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cpus.h"
#include "engine/log.h"

namespace dr {
namespace {

// llvmpipe names its threads "llvmpipe-<index>".
constexpr std::string_view kThreadPrefix = "llvmpipe-";

struct RasteriserThread {
  pid_t tid;
  int index;
};

std::vector<RasteriserThread> rasteriserThreads() {
  std::vector<RasteriserThread> found;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return found;
  while (const dirent* e = readdir(tasks)) {
    if (e->d_name[0] == '.') continue;
    const std::string path = std::string("/proc/self/task/") + e->d_name + "/comm";
    FILE* f = std::fopen(path.c_str(), "r");
    // A thread may end between the directory read and this open; it is skipped.
    if (!f) continue;
    char comm[32] = {};
    const bool read = std::fgets(comm, sizeof comm, f) != nullptr;
    std::fclose(f);
    const std::string_view name(comm);
    if (!read || name.substr(0, kThreadPrefix.size()) != kThreadPrefix) continue;
    const int index = std::atoi(comm + kThreadPrefix.size());
    if (index >= 0) found.push_back({static_cast<pid_t>(std::atoi(e->d_name)), index});
  }
  closedir(tasks);
  return found;
}

}  // namespace

int spreadRasteriserThreads() {
  const std::vector<RasteriserThread> threads = rasteriserThreads();
  const std::vector<int> cpus = allowedCpuList();
  if (threads.size() < 2 || cpus.size() < 2 || cpus.size() > static_cast<std::size_t>(kMostCpusSpread)) return 0;
  int placed = 0;
  for (const RasteriserThread& t : threads) {
    cpu_set_t one;
    CPU_ZERO(&one);
    // The index counts into the allowed list, whose CPU numbers may have gaps: with CPUs 2, 3, 6
    // and 7, thread 5 takes entry 1, CPU 3. More threads than CPUs wrap round and share.
    CPU_SET(cpus[static_cast<std::size_t>(t.index) % cpus.size()], &one);
    if (sched_setaffinity(t.tid, sizeof one, &one) == 0) ++placed;
  }
  if (placed) Log::debug("view: {} rasteriser threads, a CPU each", placed);
  return placed;
}

}  // namespace dr

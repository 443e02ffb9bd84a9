/*
 * Asks the scheduler for this process's affinity mask, as a count or a list, with a fallback for
 * the count alone.
 */
#include "engine/cpus.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace dr {

int allowedCpus() {
#ifndef __EMSCRIPTEN__  // the browser's libc has no affinity to ask about
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
  // hardware_concurrency() may return 0 when it cannot tell, hence the floor of 1.
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::vector<int> allowedCpuList() {
  std::vector<int> cpus;
#ifndef __EMSCRIPTEN__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) cpus.push_back(c);
#endif
  return cpus;
}

}  // namespace dr

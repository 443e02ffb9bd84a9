#pragma once
// How much of the machine this process may use.

#include <vector>

namespace dr {

// The CPUs this process may run on (taskset, cgroups), not all the machine has; at least 1.
int allowedCpus();
// Those CPUs by number; empty where the platform cannot say.
std::vector<int> allowedCpuList();

}  // namespace dr

#pragma once
// How much of the machine this process may use.

namespace dr {

// The CPUs this process may run on (taskset, cgroups), not all the machine has; at least 1.
int allowedCpus();

}  // namespace dr

#pragma once
// The level designers' balance report: every level simulated K times with the autopilot, in
// one worker process per CPU this process may use, sharing the worlds made before they fork
// and taking races from one queue (each race deterministic from its seed), summarised per level
// and per band of ten levels.
#include "app/options.h"

namespace dr {

struct BalanceRun {
  int level = 0;
  int run = 0;
  int won = 0;
  int place = 0;        // "PlayerPosition" at the end
  float finishS = 0.0f; // "playertime"; 0 when the player did not finish
  double gameS = 0.0;   // until "Ending" loaded
};

// One race, start to "Ending", on an in-memory store. Used by the balance workers and tests.
BalanceRun simulateRace(int level, int run, int vehicle, uint64_t seed);

int runBalance(const Options& options);

}  // namespace dr

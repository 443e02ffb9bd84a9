#pragma once
// The level designers' balance report: every level simulated K times with the autopilot, in
// one worker process per CPU this process may use, sharing the worlds made before they fork
// and taking races from one queue (each race deterministic from its seed), summarised per level
// and per band of ten levels, with the coins a race pays by finishing place.
#include "app/options.h"

namespace dr {

struct BalanceRun {
  int level = 0;
  int run = 0;
  int won = 0;
  int place = 0;        // "PlayerPosition" at the end
  float finishS = 0.0f; // "playertime"; 0 when the player did not finish
  double gameS = 0.0;   // until "Ending" loaded
  int skid = 0;         // "skid": segments laid by every racer
  int nos = 0;          // "nos": the player's nitro bursts
  int coins = 0;        // what the statistics screen pays for this race
};

// One race, start to "Ending", on an in-memory store. Used by the balance workers and tests.
BalanceRun simulateRace(int level, int run, int vehicle, uint64_t seed);

int runBalance(const Options& options);

}  // namespace dr

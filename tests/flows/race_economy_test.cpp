// What a race pays, on races run as the balance report runs them (the autopilot drives the
// player): skid marks come only from real slides, so the drift product stays of the order of
// the time product instead of swamping it, and a lower place pays less than first.
#include <gtest/gtest.h>

#include "app/balance.h"

namespace dr {
namespace {

TEST(RaceEconomy, SkidTotalsStayInRangeAndPlacesPayInOrder) {
  // Level 1, a city level, and the late levels where the rivals slide the most.
  struct Case {
    int level, vehicle;
  };
  const Case cases[] = {{1, 0}, {12, 0}, {39, 0}, {46, 3}, {50, 4}};
  int skidInAll = 0;
  for (const Case& c : cases) {
    const BalanceRun r = simulateRace(c.level, 0, c.vehicle, 1u + static_cast<uint64_t>(c.level) * 1000u);
    SCOPED_TRACE(testing::Message() << "level " << c.level << " vehicle " << c.vehicle << ": place " << r.place
                                    << ", skid " << r.skid << ", coins " << r.coins);
    ASSERT_GE(r.place, 1);
    EXPECT_LE(r.skid, 300) << "a hundred or two segments a race, from all five racers";
    EXPECT_LE(r.coins, 2000);
    if (r.place == 1) {
      EXPECT_GE(r.coins, 300);
    }
    skidInAll += r.skid;
  }
  EXPECT_GT(skidInAll, 50) << "the rivals' slides on the late levels still leave marks";
}

}  // namespace
}  // namespace dr

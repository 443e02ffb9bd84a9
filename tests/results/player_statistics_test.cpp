// The statistics screen: place label and multiplier, the score paid once, 32-bit wrapping, the
// standings table's tie and absence rules, the time format and the double-coins reward.
#include <climits>

#include "menu/scene_fixture.h"
#include "platform/ads/interstitial_ad.h"
#include "results/player_statistics.h"

namespace dr::test {
namespace {

class Statistics : public SceneFixture {
protected:
  playerStatistics& stats() { return component<playerStatistics>(); }
  void race(int place, float time, int skid, int nos) {
    // A place of 0 leaves the key unset, which is how a test asks for a race without a stored
    // place.
    if (place) prefs().setInt(keys::PlayerPosition, place);
    prefs().setFloat(keys::playertime, time);
    prefs().setInt(keys::skid, skid);
    prefs().setInt(keys::nos, nos);
  }
};

TEST_F(Statistics, WorkedExamplePaysTheScoreOnce) {
  // The multiplier is 6 minus the place, here 5. Time counts in whole seconds, so 83.7 gives 83 x
  // 5 = 415; drift gives 120 x 5 = 600 and nitro 3 x 5 = 15. The sum of 1030 on top of 50 coins
  // makes 1080.
  race(1, 83.7f, 120, 3);
  prefs().setInt(keys::coins, 50);
  load("Ending");
  EXPECT_EQ(text("PlayerPosition"), "1st");
  EXPECT_EQ(text("PlayerPosition2"), "1st");
  EXPECT_EQ(text("XTime"), "x5");
  EXPECT_EQ(text("XDrift"), "x5");
  EXPECT_EQ(text("XNos"), "x5");
  EXPECT_EQ(text("TotalTime"), "415");
  EXPECT_EQ(text("TotalDrift"), "600");
  EXPECT_EQ(text("TotalNos"), "15");
  EXPECT_EQ(text("TotalResult"), "1030");
  EXPECT_EQ(prefs().getInt(keys::coins), 1080);
  frames(30);  // under a second: no trickle coin yet, and no second payment
  EXPECT_EQ(prefs().getInt(keys::coins), 1080);
}

TEST_F(Statistics, LastPlaceMultipliesByOne) {
  // 6 - 5 = 1, so the total is the plain sum 61 + 40 + 2 = 103.
  race(5, 61.9f, 40, 2);
  load("Ending");
  EXPECT_EQ(text("PlayerPosition"), "5th");
  EXPECT_EQ(text("XTime"), "x1");
  EXPECT_EQ(text("TotalTime"), "61");
  EXPECT_EQ(text("TotalDrift"), "40");
  EXPECT_EQ(text("TotalNos"), "2");
  EXPECT_EQ(text("TotalResult"), "103");
}

TEST_F(Statistics, AbsentPlaceKeepsSceneTextAndMultipliesBySix) {
  // An unset place counts as 0, so the multiplier is 6 and the total (10 + 1 + 1) x 6 = 72.
  race(0, 10.0f, 1, 1);
  load("Ending");
  EXPECT_EQ(text("PlayerPosition"), "-");
  EXPECT_EQ(text("PlayerPosition2"), "-");
  EXPECT_EQ(text("XNos"), "x6");
  EXPECT_EQ(text("TotalResult"), "72");
}

TEST_F(Statistics, ScoreWrapsAtThirtyTwoBits) {
  // 5 x 429496730 = 2147483650, three past the largest int: it wraps to INT_MIN + 2.
  const RaceScore s = computeScore(1, 0.0f, 429496730, 0);
  EXPECT_EQ(s.driftProduct, INT32_MIN + 2);
  EXPECT_EQ(s.total, INT32_MIN + 2);
  // 5 x INT32_MAX wraps to 2147483643; adding 5 for the nitro goes one past the top and lands on
  // INT32_MIN.
  EXPECT_EQ(computeScore(1, 0.0f, INT32_MAX, 1).total, INT32_MIN);
  // The score wraps; the balance it is paid into stops at the top.
  race(1, 0.0f, 0, 1);
  // The race above pays 5, three more than the balance has room for.
  prefs().setInt(keys::coins, INT32_MAX - 2);
  load("Ending");
  EXPECT_EQ(prefs().getInt(keys::coins), INT32_MAX);
}

TEST_F(Statistics, PlaceMultiplierFollowsAnyStoredPlace) {
  EXPECT_EQ(computeScore(7, 0.0f, 0, 0).multiplier, -1);
  // 6 minus INT32_MIN is 2147483654, which wraps to INT32_MIN + 6.
  EXPECT_EQ(computeScore(INT32_MIN, 0.0f, 0, 0).multiplier, INT32_MIN + 6);
  EXPECT_EQ(wholeSeconds(-3.7f), -3);
  // Out of int range, the seconds wrap too: 3000000000 - 4294967296 = -1294967296. The line above
  // shows that fractions are cut towards zero.
  EXPECT_EQ(wholeSeconds(3.0e9f), -1294967296);
}

TEST_F(Statistics, TimeFormat) {
  struct Case {
    float t;
    const char* text;
  };
  // The third field is the whole time in seconds, not a fraction: 130.0 gives 02:10:130. Fields
  // round down, and the seconds keep the sign of the time: -75.4 gives -2 minutes, -16 from a
  // remainder of -15.4, and -76.
  for (const Case c : {Case{75.4f, "01:15:75"}, Case{130.0f, "02:10:130"}, Case{9.99f, "00:09:09"},
                       Case{0.0f, "00:00:00"}, Case{-5.0f, "-01:-05:-05"}, Case{600.5f, "10:00:600"},
                       Case{-75.4f, "-02:-16:-76"}})
    EXPECT_EQ(formatRaceTime(c.t), c.text) << c.t;
}

TEST_F(Statistics, StandingsTakeTheFirstListedRacerForEachPlace) {
  prefs().setInt(keys::PlayerPosition, 2);
  prefs().setFloat(keys::playertime, 75.4f);
  prefs().setInt(keys::A1Position, 1);
  prefs().setFloat(keys::a1, 70.2f);
  prefs().setInt(keys::A2Position, 2);  // tied with the player: shown nowhere
  prefs().setFloat(keys::a2, 75.9f);
  prefs().setInt(keys::A3Position, 3);
  prefs().setFloat(keys::a3, 0.0f);  // placed at the checkpoint, never finished
  // Opponent 4 has no place at all.
  load("Ending");
  frame();
  EXPECT_EQ(text("pos1"), "PLAYER 01");
  EXPECT_EQ(text("Time1"), "01:10:70");
  EXPECT_EQ(text("pos2"), "You");
  EXPECT_EQ(text("Time2"), "01:15:75");
  EXPECT_EQ(text("pos3"), "PLAYER 03");
  EXPECT_EQ(text("Time3"), "00:00:00");
  for (const char* row : {"pos4", "pos5"}) EXPECT_EQ(text(row), "---") << row;
  EXPECT_EQ(text("Time4"), "--:--:--");
  // The red mark belongs to the player's row, and the stored place is 2.
  EXPECT_TRUE(own("Red2"));
  for (const char* red : {"Red1", "Red3", "Red4", "Red5"}) EXPECT_FALSE(own(red)) << red;
  for (const char* row : {"pos1", "pos2", "pos3", "pos4", "pos5"}) EXPECT_NE(text(row), "PLAYER 02");
  EXPECT_NE(text("pos4"), "PLAYER 04");
}

TEST_F(Statistics, DoubleCoinsShowsTheFirstReadySource) {
  enum Ready { Slot1, Slot2, Second, Nothing };
  struct Case {
    bool slot1, slot2, second;
    Ready shown;
  };
  // The first two cases have more than one source ready, so they prove the order: slot 1 before
  // slot 2, and slot 2 before the second network.
  for (const Case c : {Case{true, true, false, Slot1}, Case{false, true, true, Slot2},
                       Case{false, false, true, Second}, Case{false, false, false, Nothing}}) {
    SCOPED_TRACE(static_cast<int>(c.shown));
    race(1, 83.7f, 120, 3);
    prefs().setInt(keys::coins, 0);
    load("Ending");
    // The second network is started by the menu before any race.
    ads2.initialize(deployment.gameId, false);
    runSeconds(2.1f);
    // Kept from before the click, because the button puts new ads in both slots and the old ones
    // are examined afterwards.
    auto old1 = stats().interstitial1;
    auto old2 = stats().interstitial2;
    ASSERT_TRUE(old1 && old2);
    EXPECT_EQ(old1->adUnitId(), deployment.adUnitInterstitial1);
    if (c.slot1) old1->forceLoaded();
    if (c.slot2) old2->forceLoaded();
    if (c.second) ads2.forceReady();
    // The cases share one ads2, so shows are compared as a difference.
    const int secondShows = ads2.stats().shows;
    const int coins = prefs().getInt(keys::coins);

    ASSERT_TRUE(click("DoubleCoins"));

    EXPECT_EQ(old1->shows(), c.shown == Slot1 ? 1 : 0);
    EXPECT_EQ(old2->shows(), c.shown == Slot2 ? 1 : 0);
    EXPECT_EQ(ads2.stats().shows - secondShows, c.shown == Second ? 1 : 0);
    EXPECT_EQ(prefs().getInt(keys::coins), coins + (c.shown == Nothing ? 0 : 1030));
    EXPECT_EQ(text("TotalResult"), c.shown == Nothing ? "1030" : "2060");
    EXPECT_EQ(stats().total, c.shown == Nothing ? 1030 : 2060);
    // Both slots are renewed in each case, even when nothing was ready and no coins were paid.
    EXPECT_NE(stats().interstitial1, old1);
    EXPECT_NE(stats().interstitial2, old2);
    EXPECT_TRUE(old1->isDestroyed());
    EXPECT_TRUE(old2->isDestroyed());
  }
}

TEST_F(Statistics, TwoDoubleCoinsPressesPayTheDoubledTotalEachTime) {
  race(1, 83.7f, 120, 3);
  prefs().setInt(keys::coins, 0);
  load("Ending");
  runSeconds(2.1f);
  int coins = prefs().getInt(keys::coins);
  stats().interstitial1->forceLoaded();
  click("DoubleCoins");
  EXPECT_EQ(prefs().getInt(keys::coins) - coins, 1030);
  EXPECT_EQ(text("TotalResult"), "2060");
  coins = prefs().getInt(keys::coins);
  // The first press has replaced the pair, so this readies the new second ad.
  stats().interstitial2->forceLoaded();
  click("DoubleCoins");
  // The bonus equals the total on show: the first press adds 1030 and makes it 2060, the second
  // adds 2060 and makes it 4120.
  EXPECT_EQ(prefs().getInt(keys::coins) - coins, 2060);
  EXPECT_EQ(text("TotalResult"), "4120");
}

TEST_F(Statistics, StartUpRequestsThePair) {
  load("Ending");
  ASSERT_TRUE(stats().interstitial1);
  ASSERT_TRUE(stats().interstitial2);
  EXPECT_EQ(stats().interstitial1->loadRequests(), 1);
  EXPECT_EQ(stats().interstitial2->adUnitId(), deployment.adUnitInterstitial2);
}

}  // namespace
}  // namespace dr::test

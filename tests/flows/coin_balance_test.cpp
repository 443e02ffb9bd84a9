// Every way the coin balance grows, from the 32-bit top: the balance stays at the top instead of
// wrapping round to a debt of two billion.
#include <climits>
#include <functional>

#include "ads/admobdemo.h"
#include "menu/scene_fixture.h"
#include "platform/ads/interstitial_ad.h"
#include "race/player.h"
#include "race/race_test_scene.h"
#include "results/player_statistics.h"

namespace dr::test {
namespace {

// The race controller's scene with a player vehicle and a coin on the track.
struct RaceWithPlayer : RaceEngine {
  // Both are set while the scene is built, so they are null until then; the scene owns the
  // objects.
  SceneObject* vehicle = nullptr;
  SceneObject* coin = nullptr;
  explicit RaceWithPlayer(int32_t coins) {
    extra = [this](Scene& s) {
      coin = &s.create("Coin");
      coin->tag = "coin";
      vehicle = &s.create("PlayerQuad1");
      vehicle->tag = "Player";
      vehicle->add<Player>();
    };
    load();
    frames(1);
    // Set last, after the first frame, so that nothing start-up does to the balance changes the
    // one the test asked for.
    prefs().setInt(keys::coins, coins);
  }
  Player& player() { return *vehicle->get<Player>(); }
};

class CoinBalance : public SceneFixture {
protected:
  playerStatistics& stats() { return component<playerStatistics>(); }
};

TEST_F(CoinBalance, EveryPaymentStopsAtTheTop) {
  struct Source {
    const char* name;
    std::function<int32_t(int32_t)> pay;  // from a balance, returns the balance afterwards
  };
  // The race sources build an engine of their own and read its prefs; the menu and end-screen
  // sources share the fixture's, so what one stores is there for the next.
  const Source sources[] = {
      {"a second of racing",
       [](int32_t coins) {
         RaceWithPlayer r(coins);
         // A little over a second, so that a payment due once a second falls inside even if the
         // frame steps do not add up to exactly one.
         r.runFor(1.1f);
         return r.prefs().getInt(keys::coins);
       }},
      {"a race won on the clock",
       [](int32_t coins) {
         RaceWithPlayer r(coins);
         r.parts.pause->Win();
         return r.prefs().getInt(keys::coins);
       }},
      {"a race won at the finish",
       [](int32_t coins) {
         RaceWithPlayer r(coins);
         r.player().Win();
         return r.prefs().getInt(keys::coins);
       }},
      {"a coin picked up",
       [](int32_t coins) {
         RaceWithPlayer r(coins);
         r.engine.scene()->sendTriggerEnter(*r.vehicle, *r.coin);
         return r.prefs().getInt(keys::coins);
       }},
      {"a second in the menu",
       [this](int32_t coins) {
         prefs().setInt(keys::onlyone, 2);
         load("Menu");
         prefs().setInt(keys::coins, coins);
         runSeconds(1.1f);
         return prefs().getInt(keys::coins);
       }},
      {"a reward ad in the menu",
       [this](int32_t coins) {
         prefs().setInt(keys::onlyone, 2);
         load("Menu");
         prefs().setInt(keys::coins, coins);
         component<admobdemo>().interstitial1->forceLoaded();
         // EXPECT and not ASSERT: a failed ASSERT returns without a value, which does not compile
         // in a lambda that returns a number.
         EXPECT_TRUE(click("VustoAdmobCoinsAds"));
         return prefs().getInt(keys::coins);
       }},
      {"the score of a race",
       [this](int32_t coins) {
         prefs().setInt(keys::PlayerPosition, 1);
         prefs().setFloat(keys::playertime, 83.7f);
         // Stored before the load, unlike in the other sources, because loading the end screen is
         // itself what pays the score.
         prefs().setInt(keys::coins, coins);
         load("Ending");
         return prefs().getInt(keys::coins);
       }},
      {"a second on the end screen",
       [this](int32_t coins) {
         load("Ending");
         prefs().setInt(keys::coins, coins);
         runSeconds(1.1f);
         return prefs().getInt(keys::coins);
       }},
      {"a double-coins ad",
       [this](int32_t coins) {
         prefs().setInt(keys::PlayerPosition, 1);
         prefs().setFloat(keys::playertime, 83.7f);
         load("Ending");
         runSeconds(2.1f);  // the main panel with the button shows after the loading panel
         // Set after the load has paid the score and the wait has run, so neither counts towards
         // what the doubling pays.
         prefs().setInt(keys::coins, coins);
         stats().interstitial1->forceLoaded();
         EXPECT_TRUE(click("DoubleCoins"));
         return prefs().getInt(keys::coins);
       }},
  };
  for (const Source& s : sources) {
    SCOPED_TRACE(s.name);
    // From 0 the source must prove that it pays at all; without that, one that paid nothing would
    // pass from the top, where 2147483647 + 1 would wrap to -2147483648.
    for (const int32_t coins : {0, INT32_MAX}) {
      // Clears what the score and double-coins sources store; a position of 1 would otherwise
      // carry over into the next end screen.
      prefs().setInt(keys::PlayerPosition, 0);
      prefs().setFloat(keys::playertime, 0.0f);
      const int32_t after = s.pay(coins);
      if (coins == 0) EXPECT_GT(after, 0) << "this source pays something";
      else EXPECT_EQ(after, INT32_MAX);
    }
  }
}

// The total is what the screen has paid in all; doubling it past the top would pay a debt.
TEST_F(CoinBalance, TheDoubledScoreStopsAtTheTopToo) {
  load("Ending");
  runSeconds(2.1f);
  // 1073741824, the smallest total whose double, 2147483648, is past the top.
  stats().total = INT32_MAX / 2 + 1;
  prefs().setInt(keys::coins, 0);
  stats().interstitial1->forceLoaded();
  ASSERT_TRUE(click("DoubleCoins"));
  EXPECT_EQ(stats().total, INT32_MAX);
  EXPECT_EQ(text("TotalResult"), std::to_string(INT32_MAX));
  stats().interstitial2->forceLoaded();
  ASSERT_TRUE(click("DoubleCoins"));
  EXPECT_EQ(stats().total, INT32_MAX);
  EXPECT_EQ(prefs().getInt(keys::coins), INT32_MAX);
}

}  // namespace
}  // namespace dr::test

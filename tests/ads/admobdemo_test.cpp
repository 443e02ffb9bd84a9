// The menu's ad component: network start-up, the 1000-coin reward from the first ready source,
// the banner slots and the coin trickle on the menu's label.
#include "ads/admobdemo.h"
#include "menu/scene_fixture.h"
#include "platform/ads/banner_view.h"
#include "platform/ads/interstitial_ad.h"

namespace dr::test {
namespace {

// Runs the menu's ad component inside a loaded Menu scene, against network objects whose loads a
// test can force and whose counters it can read. SetUp loads the scene, and some tests call it
// again in mid-test to get a new menu; the network counters run on across such a reload, so they
// are read as totals or as differences. Clicks go in by button name, and results are read back
// from the saved coins, the label and the ad objects. Slots are refilled as rewards are taken, so
// a test that needs the earlier object copies its pointer before the click.
class MenuAds : public SceneFixture {
protected:
  void SetUp() override {
    // Stored before the load, so that the menu already finds the value when it is created.
    prefs().setInt(keys::onlyone, 2);
    load("Menu");
  }
  // Looked up anew on each call, so it gives the current menu's component after another SetUp.
  admobdemo& ads() { return component<admobdemo>(); }
};

TEST_F(MenuAds, MenuCreationStartsBothNetworksAndRequestsThePair) {
  EXPECT_TRUE(ads1.isInitialized());
  EXPECT_EQ(ads1.appId(), deployment.appId);
  EXPECT_TRUE(ads2.isInitialized());
  EXPECT_EQ(ads2.gameId(), deployment.gameId);
  EXPECT_FALSE(ads2.testMode());
  // The slots must be filled before the lines below reach through them.
  ASSERT_TRUE(ads().interstitial1);
  ASSERT_TRUE(ads().interstitial2);
  EXPECT_EQ(ads().interstitial1->adUnitId(), deployment.adUnitInterstitial1);
  EXPECT_EQ(ads().interstitial2->adUnitId(), deployment.adUnitInterstitial2);
  // Start-up asks for the interstitial pair only; banners wait for their button.
  EXPECT_EQ(ads1.stats().bannersCreated, 0);
}

TEST_F(MenuAds, RewardShowsTheFirstReadySource) {
  enum Ready { Slot1, Slot2, Second, Nothing };
  struct Case {
    bool slot1, slot2, second;
    Ready shown;
  };
  // Each case takes away the source that won the case before, which proves the order slot 1, slot
  // 2, second network, nothing.
  for (const Case c : {Case{true, true, true, Slot1}, Case{false, true, true, Slot2}, Case{false, false, true, Second},
                       Case{false, false, false, Nothing}}) {
    SCOPED_TRACE(static_cast<int>(c.shown));
    SetUp();  // a fresh menu for each case
    prefs().setInt(keys::coins, 40);
    // Copied before the click, which puts new objects in both slots.
    auto old1 = ads().interstitial1;
    auto old2 = ads().interstitial2;
    if (c.slot1) old1->forceLoaded();
    if (c.slot2) old2->forceLoaded();
    if (c.second) ads2.forceReady();
    // The loop goes through several menus, so only the difference made by this click is compared.
    const int secondShowsBefore = ads2.stats().shows;

    ASSERT_TRUE(click("VustoAdmobCoinsAds"));

    EXPECT_EQ(old1->shows(), c.shown == Slot1 ? 1 : 0);
    EXPECT_EQ(old2->shows(), c.shown == Slot2 ? 1 : 0);
    EXPECT_EQ(ads2.stats().shows - secondShowsBefore, c.shown == Second ? 1 : 0);
    // A paid reward gives 40 + 1000 = 1040; with no source ready the click pays nothing and 40
    // stays.
    const int expected = c.shown == Nothing ? 40 : 1040;
    EXPECT_EQ(prefs().getInt(keys::coins), expected);
    if (c.shown != Nothing) {
      EXPECT_EQ(text("CoinsTxt"), "1040");
    }
    // Either way both slots are refilled with fresh objects.
    EXPECT_NE(ads().interstitial1, old1);
    EXPECT_NE(ads().interstitial2, old2);
    EXPECT_TRUE(old1->isDestroyed());
    EXPECT_TRUE(old2->isDestroyed());
    // The fresh object has already asked for its ad, once, so the next reward needs no extra call
    // to start loading.
    EXPECT_EQ(ads().interstitial1->loadRequests(), 1);
  }
}

TEST_F(MenuAds, TwoRewardsPayTwoThousand) {
  ads().interstitial1->forceLoaded();
  click("VustoAdmobCoinsAds");
  // The first click replaced the object, so this reads the slot again and loads the new one.
  ads().interstitial1->forceLoaded();
  click("VustoAdmobCoinsAds");
  EXPECT_EQ(prefs().getInt(keys::coins), 2000);
  EXPECT_EQ(text("CoinsTxt"), "2000");
}

TEST_F(MenuAds, RewardPaysWhileTheRefilledPairIsStillLoading) {
  // Must come before SetUp, because the pair's loads are requested while the menu is created.
  ads1.setFillRate(1.0f);
  SetUp();           // a menu whose start-up loads can fill
  runSeconds(1.0f);  // the start-up pair fills on its own
  ASSERT_TRUE(ads().interstitial1->isLoaded());
  // Read after the second of play, during which the coin trickle may have paid too.
  const int before = prefs().getInt(keys::coins);
  click("VustoAdmobCoinsAds");
  EXPECT_EQ(prefs().getInt(keys::coins), before + 1000);
  EXPECT_TRUE(overlay.isShowing());
  // The slot already holds its replacement, still unfilled, though the reward has been paid.
  EXPECT_FALSE(ads().interstitial1->isLoaded());
}

TEST_F(MenuAds, BannerSlotsMakeAtMostOneBannerEach) {
  click("OpenSettingScr");
  ASSERT_TRUE(click("ShowBannerbtn"));
  ASSERT_TRUE(ads().bannerView1);
  ASSERT_TRUE(ads().bannerView2);
  // Kept to show at the end that the slot still holds this same, destroyed banner.
  auto b1 = ads().bannerView1;
  auto b2 = ads().bannerView2;
  b1->forceLoaded();
  b2->forceLoaded();
  EXPECT_TRUE(b1->isOnScreen());
  // Both banners are loaded, yet only the first is on screen.
  EXPECT_FALSE(b2->isOnScreen());
  EXPECT_EQ(b1->size(), AdSize::banner());
  EXPECT_EQ(b1->position(), AdPosition::TopLeft);
  EXPECT_EQ(b1->adUnitId(), deployment.adUnitBanner1);
  EXPECT_EQ(b2->adUnitId(), deployment.adUnitBanner2);

  click("ShowBannerbtn");
  EXPECT_TRUE(b1->isDestroyed());
  EXPECT_TRUE(b2->isDestroyed());
  click("ShowBannerbtn");
  // The third click makes nothing new: the total stays at the two from the first click.
  EXPECT_EQ(ads1.stats().bannersCreated, 2);
  EXPECT_EQ(ads().bannerView1, b1);
}

TEST_F(MenuAds, AfterRemovalNoBannerUntilTheMenuLoadsAgain) {
  ads().VustoAdmobLevels();  // nothing to remove yet: the slots stay empty
  click("OpenSettingScr");
  click("ShowBannerbtn");
  click("RemoveBannerbtn");
  EXPECT_TRUE(ads().bannerView1->isDestroyed());
  click("ShowBannerbtn");
  EXPECT_EQ(ads1.stats().bannersCreated, 2);
  EXPECT_FALSE(ads().bannerView1->isOnScreen());

  // Only a new menu lifts the block, and its two banners bring the running total from 2 to 4.
  SetUp();
  click("OpenSettingScr");
  click("ShowBannerbtn");
  EXPECT_EQ(ads1.stats().bannersCreated, 4);
  EXPECT_FALSE(ads().bannerView1->isDestroyed());
}

TEST_F(MenuAds, OpeningTheLevelSelectRemovesTheBanners) {
  // Called directly, so the settings screen with its button need not be open.
  ads().ShowBannerbtn();
  ASSERT_TRUE(click("OpenLevelScr"));
  EXPECT_TRUE(ads().bannerView1->isDestroyed());
  EXPECT_TRUE(ads().bannerView2->isDestroyed());
}

TEST_F(MenuAds, CoinTrickleRaisesTheLabelAboutOncePerSecond) {
  prefs().setInt(keys::coins, 100);
  int rises = 0;
  std::string last = text("CoinsTxt");
  for (int i = 0; i < 600; ++i) {
    frame();
    if (text("CoinsTxt") != last) {
      ++rises;
      last = text("CoinsTxt");
    }
  }
  // Ten seconds of play: the part of a frame past each whole second is dropped.
  EXPECT_GE(rises, 9);
  EXPECT_LE(rises, 10);
  EXPECT_EQ(text("CoinsTxt"), std::to_string(prefs().getInt(keys::coins)));
  // The sum matches the count of label changes, so each change was worth exactly one coin.
  EXPECT_EQ(prefs().getInt(keys::coins), 100 + rises);
  EXPECT_EQ(ads().totolcoins, prefs().getInt(keys::coins));
}

TEST_F(MenuAds, ALongFrameStillPaysWholeSecondsOnly) {
  prefs().setInt(keys::coins, 5);
  // The clock is scaled instead of the frame lengthened, since a frame is capped at kMaxFrameS.
  engine.timeScale = 6.0f;  // one frame of 1/3 s is 2 s of game time
  engine.runFrame(1.0f / 3.0f);
  // Two seconds in one frame pay two coins, 5 + 2 = 7, not one coin per frame.
  EXPECT_EQ(prefs().getInt(keys::coins), 7);
  EXPECT_FLOAT_EQ(ads().StartTime, 0.0f);
}

}  // namespace
}  // namespace dr::test

/*
 * Drives the first ad network through its simulated life: a load is requested, ticks carry the
 * time forward, and after the delay the load is filled or not according to the fill rate and the
 * seed. Interstitials that are shown become cards on the overlay, while banners appear there by
 * themselves once they are loaded and visible. The network's stats and the overlay are what the
 * tests read to see the outcome. No real time passes, so nothing loads until tick is called. The
 * overlay is shared by reference and has to outlive the network that draws on it.
 */
#include <gtest/gtest.h>

#include "platform/ads/ad_request.h"
#include "platform/ads/first_ad_network.h"

namespace dr {
namespace {

// Carries no targeting or other options; the tests care only that a load was asked for.
AdRequest emptyRequest() { return AdRequest::Builder().build(); }

class AdsFirstNetwork : public ::testing::Test {
protected:
  // Declared before the network because members are destroyed in reverse order, and the network
  // still takes its banners off the overlay when it ends.
  AdOverlay overlay;
  // The settings are the load delay in seconds, the fill rate and the random seed. A rate of 1
  // fills each load, so the tests using this fixture don't depend on chance.
  FirstAdNetwork network{overlay, AdNetworkSettings{0.5f, 1.0f, 7}};
};

// Two ticks of 0.25 add up to exactly 0.5 in floating point, so the second one reaches the delay
// without rounding trouble.
TEST_F(AdsFirstNetwork, InterstitialLoadsOnlyAfterTheDelayOfTicks) {
  auto ad = network.createInterstitial("inter-1");
  ad->loadAd(emptyRequest());
  EXPECT_FALSE(ad->isLoaded());
  EXPECT_TRUE(ad->isLoading());
  network.tick(0.25f);
  EXPECT_FALSE(ad->isLoaded());
  network.tick(0.25f);
  EXPECT_TRUE(ad->isLoaded());
  EXPECT_EQ(network.stats().loadsFilled, 1);
  EXPECT_EQ(network.stats().lastRequestedAdUnitId, "inter-1");
}

// Even with no delay a load never completes inside loadAd, so callers can count on seeing the
// loading state first. A tick of zero length is enough to finish it.
TEST_F(AdsFirstNetwork, ZeroDelayStillWaitsForATick) {
  network.setLoadDelayS(0.0f);
  auto ad = network.createInterstitial("inter-1");
  ad->loadAd(emptyRequest());
  EXPECT_FALSE(ad->isLoaded());
  network.tick(0.0f);
  EXPECT_TRUE(ad->isLoaded());
}

struct FillCase {
  float rate;
  int minFilled, maxFilled;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FillCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const FillCase& c, std::ostream* os) { *os << "fill rate " << c.rate; }

class AdsFirstNetworkFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(AdsFirstNetworkFill, FillRateDecidesHowManyLoadsFill) {
  const FillCase c = GetParam();
  AdOverlay overlay;
  FirstAdNetwork network(overlay, AdNetworkSettings{0.5f, c.rate, 3});
  std::vector<std::shared_ptr<InterstitialAd>> ads;
  for (int i = 0; i < 200; ++i) {
    ads.push_back(network.createInterstitial("inter"));
    ads.back()->loadAd(emptyRequest());
  }
  // 100 ticks of 0.1 s make about 10 s, far beyond the 0.5 s delay, so rounding can't leave a load
  // pending. The time also shows that an unfilled interstitial isn't tried again: filled and
  // unfilled still add up to 200.
  for (int i = 0; i < 100; ++i) network.tick(0.1f);
  int filled = 0;
  for (auto& ad : ads) filled += ad->isLoaded() ? 1 : 0;
  EXPECT_GE(filled, c.minFilled);
  EXPECT_LE(filled, c.maxFilled);
  EXPECT_EQ(network.stats().loadsFilled, filled);
  EXPECT_EQ(network.stats().loadsUnfilled, 200 - filled);
}

// The ends of the range must be exact. At 0.5 the expected count is 100 with a standard deviation
// of about 7, so 70 to 130 leaves more than four deviations on each side.
INSTANTIATE_TEST_SUITE_P(Rates, AdsFirstNetworkFill,
                         ::testing::Values(FillCase{0.0f, 0, 0}, FillCase{1.0f, 200, 200},
                                           FillCase{0.5f, 70, 130}));

// Each string holds 64 outcomes, one per load, and each tick of 1 s outlasts the delay. The seeds
// are fixed, so the comparison of 11 with 12 gives the same result on each run.
TEST(AdsFirstNetworkSeed, SameSeedGivesTheSameFills) {
  auto pattern = [](std::uint64_t seed) {
    AdOverlay overlay;
    FirstAdNetwork network(overlay, AdNetworkSettings{0.5f, 0.5f, seed});
    std::string fills;
    for (int i = 0; i < 64; ++i) {
      auto ad = network.createInterstitial("inter");
      ad->loadAd(emptyRequest());
      network.tick(1.0f);
      fills += ad->isLoaded() ? '1' : '0';
    }
    return fills;
  };
  EXPECT_EQ(pattern(11), pattern(11));
  EXPECT_NE(pattern(11), pattern(12));
}

// Showing uses the ad up, so a second show is refused and counted instead of opening another card.
// Closing with no card open leaves cardsClosed at 1.
TEST_F(AdsFirstNetwork, ShowReturnsAtOnceConsumesTheAdAndOpensACardUntilClosed) {
  auto ad = network.createInterstitial("inter-1");
  ad->loadAd(emptyRequest());
  network.tick(1.0f);
  ASSERT_TRUE(ad->isLoaded());

  ad->show();
  EXPECT_FALSE(ad->isLoaded());
  ASSERT_TRUE(overlay.isShowing());
  EXPECT_EQ(overlay.current()->network, AdSource::FirstNetwork);
  EXPECT_EQ(overlay.current()->adUnitId, "inter-1");
  EXPECT_EQ(network.stats().shows, 1);
  EXPECT_EQ(network.stats().lastShownAdUnitId, "inter-1");

  ad->show();  // used up: nothing more to show
  EXPECT_EQ(overlay.openCards(), 1u);
  EXPECT_EQ(network.stats().showsRefused, 1);

  overlay.close();
  EXPECT_FALSE(overlay.isShowing());
  EXPECT_EQ(overlay.current(), nullptr);
  overlay.close();  // nothing open: harmless
  EXPECT_EQ(overlay.cardsClosed(), 1);
}

// The card doesn't depend on the ad object that opened it: destroying that object and loading a
// new one into the slot leaves the card open.
TEST_F(AdsFirstNetwork, CardOutlivesTheSlotRefillRightAfterTheShow) {
  // The reward refills its slots right after showing; the player must still see the ad.
  std::shared_ptr<InterstitialAd> slot = network.createInterstitial("inter-1");
  slot->forceLoaded();
  slot->show();
  slot->destroy();
  slot = network.createInterstitial("inter-1");
  slot->loadAd(emptyRequest());
  network.tick(1.0f);
  ASSERT_TRUE(overlay.isShowing());
  EXPECT_EQ(overlay.current()->adUnitId, "inter-1");
  EXPECT_TRUE(slot->isLoaded());
}

// Covers both states an ad can be destroyed in. The pending load of "a" is dropped, and "b" can't
// be revived by forceLoaded or loadAd. Calls on a destroyed ad aren't counted either: the second
// destroy leaves the total at 2, and the one load request is from "a".
TEST_F(AdsFirstNetwork, DestroyedInterstitialIgnoresEveryCall) {
  auto loading = network.createInterstitial("a");
  loading->loadAd(emptyRequest());
  loading->destroy();
  network.tick(1.0f);
  EXPECT_FALSE(loading->isLoaded());

  auto loaded = network.createInterstitial("b");
  loaded->forceLoaded();
  loaded->destroy();
  EXPECT_FALSE(loaded->isLoaded());
  loaded->forceLoaded();
  loaded->loadAd(emptyRequest());
  loaded->show();
  loaded->destroy();
  EXPECT_TRUE(loaded->isDestroyed());
  EXPECT_FALSE(loaded->isLoaded());
  EXPECT_FALSE(overlay.isShowing());
  EXPECT_EQ(loaded->loadRequests(), 0);
  EXPECT_EQ(network.stats().destroys, 2);
  EXPECT_EQ(network.stats().loadRequests, 1);
}

// The request is counted, but the ad already waiting isn't thrown away for it.
TEST_F(AdsFirstNetwork, LoadingAgainKeepsAnAdThatIsWaiting) {
  auto ad = network.createInterstitial("a");
  ad->forceLoaded();
  ad->loadAd(emptyRequest());
  EXPECT_TRUE(ad->isLoaded());
  EXPECT_EQ(ad->loadRequests(), 1);
}

struct RectCase {
  AdSize size;
  AdPosition position;
  AdRect expected;
};

void PrintTo(const RectCase& c, std::ostream* os) { *os << c.size.width << "x" << c.size.height << " at position " << static_cast<int>(c.position); }

class AdsBannerRect : public ::testing::TestWithParam<RectCase> {};

// No load is needed here: the rectangle follows from the screen, the size and the position alone.
TEST_P(AdsBannerRect, RectangleFollowsSizeAndCorner) {
  const RectCase c = GetParam();
  AdOverlay overlay;
  FirstAdNetwork network(overlay);
  network.setScreen(AdScreen{1280, 720});
  auto banner = network.createBanner("b", c.size, c.position);
  EXPECT_EQ(banner->rectangle(), c.expected);
}

// On the 1280 x 720 screen a 320 x 50 banner at the right starts at 1280 - 320 = 960, centred at
// 960 / 2 = 480, and at the bottom at 720 - 50 = 670. The 300 x 250 rectangle is centred at (980 /
// 2, 470 / 2) = (490, 235).
INSTANTIATE_TEST_SUITE_P(
    Corners, AdsBannerRect,
    ::testing::Values(RectCase{AdSize::banner(), AdPosition::TopLeft, {0, 0, 320, 50}},
                      RectCase{AdSize::banner(), AdPosition::TopRight, {960, 0, 320, 50}},
                      RectCase{AdSize::banner(), AdPosition::Top, {480, 0, 320, 50}},
                      RectCase{AdSize::banner(), AdPosition::Bottom, {480, 670, 320, 50}},
                      RectCase{AdSize::mediumRectangle(), AdPosition::BottomLeft, {0, 470, 300, 250}},
                      RectCase{AdSize::mediumRectangle(), AdPosition::BottomRight, {980, 470, 300, 250}},
                      RectCase{AdSize::mediumRectangle(), AdPosition::Center, {490, 235, 300, 250}}));

TEST_F(AdsFirstNetwork, BannerPairShowsTheFirstAndKeepsTheSecondHidden) {
  // The menu's banner request: slot 2 is hidden right after its load starts.
  auto b1 = network.createBanner("banner-1", AdSize::banner(), AdPosition::TopLeft);
  b1->loadAd(emptyRequest());
  auto b2 = network.createBanner("banner-2", AdSize::banner(), AdPosition::TopLeft);
  b2->loadAd(emptyRequest());
  // Hiding doesn't cancel the load. The banner still becomes loaded, so the later show puts it on
  // screen at once, without another tick.
  b2->hide();
  EXPECT_TRUE(overlay.banners().empty());

  network.tick(1.0f);
  EXPECT_TRUE(b1->isOnScreen());
  EXPECT_TRUE(b2->isLoaded());
  EXPECT_FALSE(b2->isOnScreen());
  ASSERT_EQ(overlay.banners().size(), 1u);
  EXPECT_EQ(overlay.banners()[0].adUnitId, "banner-1");
  EXPECT_EQ(overlay.banners()[0].rect, (AdRect{0, 0, 320, 50}));

  b2->show();
  EXPECT_EQ(overlay.banners().size(), 2u);
  b1->hide();
  ASSERT_EQ(overlay.banners().size(), 1u);
  EXPECT_EQ(overlay.banners()[0].adUnitId, "banner-2");
}

// After destroy no call brings the banner back, not even forceLoaded, and the second loadAd isn't
// counted.
TEST_F(AdsFirstNetwork, DestroyedBannerLeavesTheScreenForGood) {
  auto banner = network.createBanner("banner-1", AdSize::mediumRectangle(), AdPosition::BottomLeft);
  banner->loadAd(emptyRequest());
  network.tick(1.0f);
  ASSERT_EQ(overlay.banners().size(), 1u);

  banner->destroy();
  EXPECT_TRUE(overlay.banners().empty());
  banner->show();
  banner->loadAd(emptyRequest());
  banner->forceLoaded();
  network.tick(1.0f);
  EXPECT_TRUE(banner->isDestroyed());
  EXPECT_FALSE(banner->isLoaded());
  EXPECT_FALSE(banner->isOnScreen());
  EXPECT_TRUE(overlay.banners().empty());
  EXPECT_EQ(network.stats().destroys, 1);
  EXPECT_EQ(banner->loadRequests(), 1);
}

// Letting go of the caller's pointer isn't a destroy: the pending load still completes and the
// banner appears.
TEST_F(AdsFirstNetwork, BannerDroppedWithoutDestroyStaysOnScreen) {
  {
    auto banner = network.createBanner("banner-1", AdSize::banner(), AdPosition::TopLeft);
    banner->loadAd(emptyRequest());
  }
  network.tick(1.0f);
  ASSERT_EQ(overlay.banners().size(), 1u);
  EXPECT_EQ(overlay.banners()[0].adUnitId, "banner-1");
}

// isVisible tells what the caller asked for, not what is on screen, so it stays true. Ten ticks of
// 0.5 s yield one unfilled load, so a banner isn't retried by itself.
TEST_F(AdsFirstNetwork, NoFillBannerNeverAppears) {
  network.setFillRate(0.0f);
  auto banner = network.createBanner("banner-1", AdSize::banner(), AdPosition::TopLeft);
  banner->loadAd(emptyRequest());
  for (int i = 0; i < 10; ++i) network.tick(0.5f);
  EXPECT_FALSE(banner->isLoaded());
  EXPECT_TRUE(banner->isVisible());
  EXPECT_TRUE(overlay.banners().empty());
  EXPECT_EQ(network.stats().loadsUnfilled, 1);
}

TEST(AdsFirstNetworkLifetime, ObjectsOutlivingTheNetworkAreInert) {
  AdOverlay overlay;
  std::shared_ptr<InterstitialAd> ad;
  std::shared_ptr<BannerView> banner;
  {
    FirstAdNetwork network(overlay);
    network.initialize("app");
    EXPECT_TRUE(network.isInitialized());
    EXPECT_EQ(network.appId(), "app");
    ad = network.createInterstitial("a");
    ad->forceLoaded();
    banner = network.createBanner("b", AdSize::banner(), AdPosition::TopLeft);
    banner->forceLoaded();
    EXPECT_EQ(overlay.banners().size(), 1u);
  }
  // The end of the network clears its banners from the overlay. The ad and banner objects are
  // still held here, and calls on them must do nothing, although the ad was loaded and ready to
  // show.
  EXPECT_TRUE(overlay.banners().empty());
  ad->show();
  ad->loadAd(emptyRequest());
  banner->hide();
  banner->destroy();
  ad->destroy();
  EXPECT_FALSE(overlay.isShowing());
}

}  // namespace
}  // namespace dr

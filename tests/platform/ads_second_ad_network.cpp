/*
 * Checks the second ad network, which has no ad objects: once initialised with a game id it loads
 * one ad at a time by itself, and show puts the ready one on the overlay. Ticks carry the time
 * forward, and a shown or unfilled ad leads to the next load. Errors reach the tests through a log
 * sink.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/ads/second_ad_network.h"

namespace dr {
namespace {

class AdsSecondNetwork : public ::testing::Test {
protected:
  void SetUp() override {
    Log::setSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
  }
  // The sink captures this fixture, so it has to be removed before the fixture is destroyed.
  void TearDown() override { Log::setSink({}); }

  std::vector<std::string> errors;
  AdOverlay overlay;
  SecondAdNetwork network{overlay, AdNetworkSettings{0.5f, 1.0f, 5}};
};

// The tick before initialize earns nothing: the full 0.5 s is still needed afterwards.
TEST_F(AdsSecondNetwork, ReadyOnlyAfterInitialiseAndTheLoadDelay) {
  network.tick(1.0f);
  EXPECT_FALSE(network.isReady());
  network.show();
  EXPECT_FALSE(overlay.isShowing());

  network.initialize("1234567", false);
  EXPECT_FALSE(network.isReady());
  network.tick(0.25f);
  EXPECT_FALSE(network.isReady());
  network.tick(0.25f);
  EXPECT_TRUE(network.isReady());
  EXPECT_TRUE(errors.empty());
}

TEST_F(AdsSecondNetwork, ShowOpensACardAndTheNextAdLoadsBehindIt) {
  network.initialize("1234567", false);
  network.tick(1.0f);
  network.show();
  EXPECT_FALSE(network.isReady());
  ASSERT_TRUE(overlay.isShowing());
  EXPECT_EQ(overlay.current()->network, AdSource::SecondNetwork);
  EXPECT_EQ(overlay.current()->adUnitId, SecondAdNetwork::kDefaultPlacement);
  EXPECT_FALSE(overlay.current()->testMode);
  EXPECT_EQ(network.stats().shows, 1);

  // The open card doesn't hold up loading, so the next ad is ready while the first is still on
  // screen.
  network.tick(0.5f);
  EXPECT_TRUE(network.isReady());
  overlay.close();
  EXPECT_FALSE(overlay.isShowing());
}

TEST_F(AdsSecondNetwork, StartingAgainWithTheSameIdKeepsTheReadyAd) {
  network.initialize("1234567", false);
  network.tick(1.0f);
  network.initialize("1234567", false);
  EXPECT_TRUE(network.isReady());
  EXPECT_EQ(network.stats().initializeCalls, 2);
}

TEST_F(AdsSecondNetwork, FillRateZeroIsNeverReadyAndKeepsRetrying) {
  network.setFillRate(0.0f);
  network.initialize("1234567", true);
  for (int i = 0; i < 20; ++i) network.tick(0.5f);
  EXPECT_FALSE(network.isReady());
  // Each of the 20 ticks is as long as the delay, so about 20 loads fail; 19 leaves room for one
  // tick at the edge.
  EXPECT_GE(network.stats().loadsUnfilled, 19);

  network.forceReady();
  network.show();
  ASSERT_TRUE(overlay.isShowing());
  EXPECT_TRUE(overlay.current()->testMode);
}

// The ids are too short, too long, not all digits and empty. Four refusals give one error line,
// and forceReady can't get round a missing initialisation.
TEST_F(AdsSecondNetwork, BadGameIdIsRefusedAndLoggedOnce) {
  for (const char* id : {"123456", "12345678", "12a4567", ""}) network.initialize(id, false);
  network.tick(1.0f);
  network.forceReady();
  EXPECT_FALSE(network.isInitialized());
  EXPECT_FALSE(network.isReady());
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace dr

#pragma once
// Local stand-in for the second ad network (full-screen video). After initialize() with a valid
// game id its default placement keeps itself loaded: it loads after a short delay of unscaled
// time at a seeded fill rate, retries after a no-fill, and starts the next load right after a
// show. A show opens a card in the shared overlay and returns at once.
#include <string>
#include <string_view>

#include "engine/ad_overlay.h"
#include "engine/service.h"
#include "platform/ads/ad_fill_dice.h"
#include "platform/ads/ad_load.h"
#include "platform/ads/ad_types.h"

namespace dr {

class SecondAdNetwork : public FrameService {
public:
  static constexpr std::string_view kDefaultPlacement = "video";

  explicit SecondAdNetwork(AdOverlay& overlay, AdNetworkSettings settings = {});

  // A game id that is not seven decimal digits is refused (logged once) and nothing is served.
  // Starting again with the same id keeps the placement as it is.
  void initialize(std::string_view gameId, bool testMode);
  bool isInitialized() const { return initialized_; }
  const std::string& gameId() const { return gameId_; }
  bool testMode() const { return testMode_; }

  // Whether the default full-screen placement has an ad to show.
  bool isReady() const { return initialized_ && load_.loaded(); }
  void show();

  void tick(float unscaledDtS) override;

  void setFillRate(float rate) { dice_.setFillRate(rate); }
  float fillRate() const { return dice_.fillRate(); }
  void setLoadDelayS(float delayS) { loadDelayS_ = delayS > 0.0f ? delayS : 0.0f; }
  float loadDelayS() const { return loadDelayS_; }
  // Tests: make the placement ready now (only once initialised).
  void forceReady();

  const AdStats& stats() const { return stats_; }

private:
  void startLoad();

  AdOverlay& overlay_;
  AdFillDice dice_;
  float loadDelayS_;
  AdLoad load_;
  bool initialized_ = false;
  bool testMode_ = false;
  bool badIdReported_ = false;
  std::string gameId_;
  AdStats stats_;
};

}  // namespace dr

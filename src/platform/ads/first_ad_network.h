#pragma once
// Local stand-in for the first ad network (banners and interstitials). It serves made-up ads:
// a load finishes after a short delay of unscaled time, filled at a seeded fill rate, and a
// shown ad is a card in the shared overlay. Ads are served whether or not initialize() was
// called, so a scene started directly (headless) still sees them.
//
// The network owns every banner that is not destroyed, as a native banner view outlives the
// script that made it: a banner dropped without destroy() stays on the screen. Interstitials
// are only watched; one nobody holds any more simply goes away.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ad_overlay.h"
#include "engine/service.h"
#include "platform/ads/ad_fill_dice.h"
#include "platform/ads/ad_types.h"
#include "platform/ads/banner_view.h"
#include "platform/ads/interstitial_ad.h"

namespace dr {

class FirstAdNetwork : public FrameService {
public:
  explicit FirstAdNetwork(AdOverlay& overlay, AdNetworkSettings settings = {});
  ~FirstAdNetwork() override;
  FirstAdNetwork(const FirstAdNetwork&) = delete;
  FirstAdNetwork& operator=(const FirstAdNetwork&) = delete;

  void initialize(std::string_view appId);
  bool isInitialized() const { return initialized_; }
  const std::string& appId() const { return appId_; }

  std::shared_ptr<BannerView> createBanner(std::string_view adUnitId, AdSize size, AdPosition position);
  std::shared_ptr<InterstitialAd> createInterstitial(std::string_view adUnitId);

  void tick(float unscaledDtS) override;

  // Tests and the deployment settings drive these; a change applies to loads started later.
  void setFillRate(float rate) { dice_.setFillRate(rate); }
  float fillRate() const { return dice_.fillRate(); }
  void setLoadDelayS(float delayS) { loadDelayS_ = delayS > 0.0f ? delayS : 0.0f; }
  float loadDelayS() const { return loadDelayS_; }
  void setScreen(AdScreen screen);
  AdScreen screen() const { return screen_; }

  const AdStats& stats() const { return stats_; }
  AdOverlay& overlay() { return overlay_; }

private:
  friend class BannerView;
  friend class InterstitialAd;

  void startLoad(AdLoad& load, const std::string& adUnitId);
  void countFinished(const AdLoad& load);
  void openCard(const std::string& adUnitId);
  void refuseShow() { ++stats_.showsRefused; }
  void countDestroy() { ++stats_.destroys; }
  // Rewrites the overlay's banner list; only on changes, never per frame.
  void bannersChanged();

  AdOverlay& overlay_;
  AdFillDice dice_;
  float loadDelayS_;
  AdScreen screen_;
  bool initialized_ = false;
  std::string appId_;
  AdStats stats_;
  std::vector<std::shared_ptr<BannerView>> banners_;
  std::vector<std::weak_ptr<InterstitialAd>> interstitials_;
};

}  // namespace dr

/*
 * Creates ad objects, runs their loads and mirrors the banners on screen into the overlay. An ad's
 * loadAd comes back through startLoad, which rolls the outcome at once; later ticks count the
 * delay down and record the result. A change among the visible banners rebuilds the whole overlay
 * list, while an interstitial show opens one card. All ads draw from the same dice, so the order
 * of load calls decides which of them fill.
 */
#include "platform/ads/first_ad_network.h"

#include <algorithm>

#include "engine/log.h"

namespace dr {

FirstAdNetwork::FirstAdNetwork(AdOverlay& overlay, AdNetworkSettings settings)
    : overlay_(overlay), dice_(settings.seed) {
  dice_.setFillRate(settings.fillRate);
  setLoadDelayS(settings.loadDelayS);
}

FirstAdNetwork::~FirstAdNetwork() {
  // Game slots may still hold ad objects; they must not reach back into a network that is gone.
  for (auto& banner : banners_) banner->detach();
  for (auto& weak : interstitials_)
    if (auto ad = weak.lock()) ad->detach();
  // The overlay must outlive the network, which clears its banner cards here.
  overlay_.setBanners({});
}

void FirstAdNetwork::initialize(std::string_view appId) {
  ++stats_.initializeCalls;
  appId_ = appId;
  initialized_ = true;
  Log::debug("first ad network: initialised with application id {}", appId_);
}

std::shared_ptr<BannerView> FirstAdNetwork::createBanner(std::string_view adUnitId, AdSize size,
                                                         AdPosition position) {
  auto banner = std::make_shared<BannerView>(*this, std::string(adUnitId), size, position);
  banners_.push_back(banner);
  ++stats_.bannersCreated;
  return banner;
}

std::shared_ptr<InterstitialAd> FirstAdNetwork::createInterstitial(std::string_view adUnitId) {
  auto ad = std::make_shared<InterstitialAd>(*this, std::string(adUnitId));
  interstitials_.push_back(ad);
  ++stats_.interstitialsCreated;
  return ad;
}

void FirstAdNetwork::tick(float unscaledDtS) {
  // Gathered in a flag so that several banners filling in one tick cause a single overlay rebuild.
  bool bannerAppeared = false;
  for (auto& banner : banners_) {
    if (!banner->tick(unscaledDtS)) continue;
    countFinished(banner->load_);
    if (banner->isOnScreen()) bannerAppeared = true;
  }
  // Destroyed banners leave the network's hands here, not inside destroy(), so that destroy()
  // never frees the object it runs on.
  std::erase_if(banners_, [](const auto& b) { return b->isDestroyed(); });

  for (auto& weak : interstitials_) {
    auto ad = weak.lock();
    if (ad) ad->tick(unscaledDtS);
  }
  // Drops ads that nobody holds or that were destroyed; a destroyed one stays valid for whoever
  // still holds it.
  std::erase_if(interstitials_, [](const auto& w) {
    auto ad = w.lock();
    return !ad || ad->isDestroyed();
  });

  if (bannerAppeared) bannersChanged();
}

void FirstAdNetwork::setScreen(AdScreen screen) {
  screen_ = screen;
  bannersChanged();
}

void FirstAdNetwork::startLoad(AdLoad& load, const std::string& adUnitId) {
  ++stats_.loadRequests;
  stats_.lastRequestedAdUnitId = adUnitId;
  // Starting again while a load is in flight restarts its delay and rolls anew.
  load.start(loadDelayS_, dice_.roll());
}

void FirstAdNetwork::countFinished(const AdLoad& load) {
  // Expects a load that has just finished, since anything not Loaded counts as unfilled.
  if (load.loaded())
    ++stats_.loadsFilled;
  else
    ++stats_.loadsUnfilled;
}

void FirstAdNetwork::openCard(const std::string& adUnitId) {
  ++stats_.shows;
  stats_.lastShownAdUnitId = adUnitId;
  overlay_.open(AdCard{AdSource::FirstNetwork, adUnitId, false});
  Log::debug("first ad network: showing interstitial {}", adUnitId);
}

void FirstAdNetwork::bannersChanged() {
  std::vector<BannerCard> shown;
  for (const auto& banner : banners_)
    if (banner->isOnScreen()) shown.push_back(BannerCard{banner->adUnitId(), banner->rectangle()});
  overlay_.setBanners(std::move(shown));
}

}  // namespace dr

/*
 * Takes one ad from request to show, passing loads, refusals, cards and counts to the network.
 * Once detached, loadAd and show do nothing.
 */
#include "platform/ads/interstitial_ad.h"

#include "platform/ads/first_ad_network.h"

namespace dr {

InterstitialAd::InterstitialAd(FirstAdNetwork& network, std::string adUnitId)
    : network_(&network), adUnitId_(std::move(adUnitId)) {}

void InterstitialAd::loadAd(const AdRequest&) {
  if (destroyed_ || !network_) return;
  ++loadRequests_;
  // An ad already waiting to be shown is kept; asking again does not throw it away.
  if (load_.loaded()) return;
  network_->startLoad(load_, adUnitId_);
}

void InterstitialAd::show() {
  if (destroyed_ || !network_) return;
  if (!load_.loaded()) {
    network_->refuseShow();
    return;
  }
  // Used up before the card opens, so another show is refused until a new load fills.
  load_.consume();
  ++shows_;
  network_->openCard(adUnitId_);
}

void InterstitialAd::destroy() {
  if (destroyed_) return;
  // Only marked here; the network forgets the ad on its next tick.
  destroyed_ = true;
  if (network_) network_->countDestroy();
}

void InterstitialAd::tick(float dtS) {
  if (destroyed_) return;
  if (load_.advance(dtS) && network_) network_->countFinished(load_);
}

void InterstitialAd::forceLoaded() {
  if (!destroyed_) load_.forceLoaded();
}

}  // namespace dr

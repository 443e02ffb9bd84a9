/*
 * Keeps a banner's load and its visible and destroyed flags, and has the network rebuild the
 * overlay list when a call here may change what is on screen. A load that finishes by ticking is
 * announced by the network's own tick instead. After detach, show, hide and destroy still change
 * the flags but reach no network.
 */
#include "platform/ads/banner_view.h"

#include "platform/ads/first_ad_network.h"

namespace dr {

BannerView::BannerView(FirstAdNetwork& network, std::string adUnitId, AdSize size, AdPosition position)
    : network_(&network), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

void BannerView::loadAd(const AdRequest&) {
  if (destroyed_ || !network_) return;
  ++loadRequests_;
  // Read before startLoad, which puts the load back to Loading and so takes a showing banner off
  // the screen until it fills again.
  const bool wasOnScreen = isOnScreen();
  network_->startLoad(load_, adUnitId_);
  if (wasOnScreen) network_->bannersChanged();
}

void BannerView::show() {
  if (destroyed_ || visible_) return;
  visible_ = true;
  if (network_ && isOnScreen()) network_->bannersChanged();
}

void BannerView::hide() {
  if (destroyed_ || !visible_) return;
  const bool wasOnScreen = isOnScreen();
  visible_ = false;
  if (network_ && wasOnScreen) network_->bannersChanged();
}

void BannerView::destroy() {
  if (destroyed_) return;
  // Taken before the flags change, since isOnScreen is false once destroyed_ is set.
  const bool wasOnScreen = isOnScreen();
  destroyed_ = true;
  visible_ = false;
  if (!network_) return;
  network_->countDestroy();
  if (wasOnScreen) network_->bannersChanged();
}

AdRect BannerView::rectangle() const {
  // For a 320x50 banner on a 1280x720 screen, centreX is 480, right is 960 and bottom is 670.
  const AdScreen screen = network_ ? network_->screen() : AdScreen{};
  const int w = size_.width, h = size_.height;
  const int left = 0, centreX = (screen.width - w) / 2, right = screen.width - w;
  const int top = 0, centreY = (screen.height - h) / 2, bottom = screen.height - h;
  switch (position_) {
    case AdPosition::Top: return {centreX, top, w, h};
    case AdPosition::Bottom: return {centreX, bottom, w, h};
    case AdPosition::TopLeft: return {left, top, w, h};
    case AdPosition::TopRight: return {right, top, w, h};
    case AdPosition::BottomLeft: return {left, bottom, w, h};
    case AdPosition::BottomRight: return {right, bottom, w, h};
    case AdPosition::Center: return {centreX, centreY, w, h};
  }
  return {left, top, w, h};
}

void BannerView::forceLoaded() {
  if (destroyed_) return;
  load_.forceLoaded();
  if (network_ && isOnScreen()) network_->bannersChanged();
}

}  // namespace dr

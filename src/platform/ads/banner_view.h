#pragma once
// A banner of the first network. Created visible: it appears in its rectangle as soon as its
// load fills, unless hidden first. Once destroyed it stays inert for good, so a game slot can
// keep holding it without a new banner ever appearing there.
#include <memory>
#include <string>

#include "platform/ads/ad_load.h"
#include "platform/ads/ad_request.h"
#include "platform/ads/ad_types.h"

namespace dr {

class FirstAdNetwork;

class BannerView {
public:
  BannerView(FirstAdNetwork& network, std::string adUnitId, AdSize size, AdPosition position);

  void loadAd(const AdRequest& request);
  void show();
  void hide();
  void destroy();

  bool isLoaded() const { return !destroyed_ && load_.loaded(); }
  bool isLoading() const { return !destroyed_ && load_.loading(); }
  // The show/hide flag; the banner is on the screen only while also loaded.
  bool isVisible() const { return visible_; }
  bool isDestroyed() const { return destroyed_; }
  bool isOnScreen() const { return isLoaded() && visible_; }
  // Where the banner sits on the network's screen, whether or not it is on it now.
  AdRect rectangle() const;

  const std::string& adUnitId() const { return adUnitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  int loadRequests() const { return loadRequests_; }

  // Tests: finish the load now, filled.
  void forceLoaded();

private:
  friend class FirstAdNetwork;
  // Returns true when the banner's load finished during this tick.
  bool tick(float dtS) { return !destroyed_ && load_.advance(dtS); }
  void detach() { network_ = nullptr; }

  FirstAdNetwork* network_;
  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  AdLoad load_;
  bool visible_ = true;
  bool destroyed_ = false;
  int loadRequests_ = 0;
};

}  // namespace dr

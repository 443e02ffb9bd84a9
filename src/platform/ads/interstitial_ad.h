#pragma once
// A full-screen ad of the first network for one ad unit. A show opens a card in the overlay and
// returns at once; the loaded ad is used up by it. Once destroyed it stays inert for good.
#include <string>

#include "platform/ads/ad_load.h"
#include "platform/ads/ad_request.h"

namespace dr {

class FirstAdNetwork;

class InterstitialAd {
public:
  InterstitialAd(FirstAdNetwork& network, std::string adUnitId);

  void loadAd(const AdRequest& request);
  bool isLoaded() const { return !destroyed_ && load_.loaded(); }
  bool isLoading() const { return !destroyed_ && load_.loading(); }
  void show();
  void destroy();
  bool isDestroyed() const { return destroyed_; }

  const std::string& adUnitId() const { return adUnitId_; }
  int loadRequests() const { return loadRequests_; }
  int shows() const { return shows_; }

  // Tests: finish the load now, filled.
  void forceLoaded();

private:
  friend class FirstAdNetwork;
  void tick(float dtS);
  void detach() { network_ = nullptr; }

  FirstAdNetwork* network_;
  std::string adUnitId_;
  AdLoad load_;
  bool destroyed_ = false;
  int loadRequests_ = 0;
  int shows_ = 0;
};

}  // namespace dr

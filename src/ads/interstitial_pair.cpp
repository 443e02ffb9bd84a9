/*
 * Refills an interstitial slot and shows at most one advert per call, testing the sources in turn.
 */
#include "ads/interstitial_pair.h"

#include "platform/ads/first_ad_network.h"
#include "platform/ads/second_ad_network.h"

namespace dr {

void refillInterstitial(std::shared_ptr<InterstitialAd>& slot, FirstAdNetwork& network, const std::string& adUnit,
                        const AdRequest& request) {
  // Destroyed explicitly because the pointer is shared: another owner could keep the old advert
  // alive after the slot is reassigned.
  if (slot) slot->destroy();
  slot = network.createInterstitial(adUnit);
  slot->loadAd(request);
}

bool showFirstReadySource(const std::shared_ptr<InterstitialAd>& slot1, const std::shared_ptr<InterstitialAd>& slot2,
                          SecondAdNetwork* second) {
  if (slot1 && slot1->isLoaded())
    slot1->show();
  else if (slot2 && slot2->isLoaded())
    slot2->show();
  else if (second && second->isReady())
    second->show();
  else
    return false;
  return true;
}

}  // namespace dr

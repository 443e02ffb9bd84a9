#pragma once
// The interstitial-pair rules that the menu's reward and the statistics screen's double coins
// share: refilling a slot, and showing the first ready source in the fixed order slot 1,
// slot 2, the second network's full-screen placement.
#include <memory>
#include <string>

namespace dr {

class AdRequest;
class FirstAdNetwork;
class InterstitialAd;
class SecondAdNetwork;

// Destroys what the slot holds, then creates a new interstitial for the ad unit and starts
// loading it.
void refillInterstitial(std::shared_ptr<InterstitialAd>& slot, FirstAdNetwork& network, const std::string& adUnit,
                        const AdRequest& request);

// Shows the first ready source; false when none is ready.
bool showFirstReadySource(const std::shared_ptr<InterstitialAd>& slot1, const std::shared_ptr<InterstitialAd>& slot2,
                          SecondAdNetwork* second);

}  // namespace dr

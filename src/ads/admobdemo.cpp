/*
 * Drives the menu's adverts and coin trickle. Start-up initialises whichever networks were handed
 * over and fills both interstitial slots; after that the frame update pays coins for elapsed time,
 * and showing an advert pays a fixed reward. Either network pointer may be null, which skips its
 * calls, but the coin label must be set before the first payment.
 */
#include "ads/admobdemo.h"

#include <string>

#include "ads/interstitial_pair.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "platform/ads/first_ad_network.h"
#include "platform/ads/second_ad_network.h"
#include "state/coins.h"
#include "state/keys.h"

namespace dr {

void admobdemo::initAdmob() {
  if (ads1) ads1->initialize(appId);
  RequestInterstitial1();
  RequestInterstitial2();
  if (ads2) ads2->initialize(gameId, false);
}

void admobdemo::update() {
  StartTime += engine().deltaTime();
  if (StartTime >= 1.0f) {
    // The cast pays whole seconds only: 1.02 s pays 1 coin, and a long frame that brings the timer
    // to 2.5 pays 2.
    totolcoins = payCoins(engine().prefs(), static_cast<int32_t>(StartTime));
    coinstxt->text = std::to_string(totolcoins);
    StartTime = 0.0f;
  }
}

void admobdemo::VustoAdmobCoinsAds() {
  // Coins are paid only if some source was ready; otherwise both slots just start loading again
  // for the next try.
  if (!showFirstReadySource(interstitial1, interstitial2, ads2)) {
    RequestInterstitial1();
    RequestInterstitial2();
    return;
  }
  Prefs& prefs = engine().prefs();
  coinstxt->text = std::to_string(payCoins(prefs, kRewardCoins));
  RequestInterstitial1();
  RequestInterstitial2();
}

void admobdemo::VustoAdmobLevels() { RemoveBannerbtn(); }

void admobdemo::ShowBannerbtn() { RequestBanner(); }

void admobdemo::RemoveBannerbtn() {
  if (bannerView1) bannerView1->destroy();
  if (bannerView2) bannerView2->destroy();
}

void admobdemo::RequestBanner() {
  if (!ads1) return;
  // A slot that ever held a banner keeps it, destroyed, so a banner is made at most once per slot
  // and scene load.
  if (bannerView1) {
    bannerView1->destroy();
  } else {
    bannerView1 = ads1->createBanner(adUnitBanner1, AdSize::banner(), AdPosition::TopLeft);
    bannerView1->loadAd(CreateAdRequest());
  }
  if (bannerView2) {
    bannerView2->destroy();
  } else {
    bannerView2 = ads1->createBanner(adUnitBanner2, AdSize::banner(), AdPosition::TopLeft);
    bannerView2->loadAd(CreateAdRequest());
    // Both banners sit in the same corner, so the second is loaded but kept hidden.
    bannerView2->hide();
  }
}

void admobdemo::RequestInterstitial1() {
  if (ads1) refillInterstitial(interstitial1, *ads1, adUnitInterstitial1, CreateAdRequest());
}

void admobdemo::RequestInterstitial2() {
  if (ads1) refillInterstitial(interstitial2, *ads1, adUnitInterstitial2, CreateAdRequest());
}

AdRequest admobdemo::CreateAdRequest() const { return AdRequest::Builder().build(); }

}  // namespace dr

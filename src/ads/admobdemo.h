#pragma once
// The menu's ads: starts both networks when the menu is created, keeps a pair of interstitials
// loading, pays 1000 coins for a watched reward ad, offers the banner controls, and pays the
// menu's coin trickle into the balance and its label.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/component.h"
#include "platform/ads/ad_request.h"

namespace dr {

class TextLabel;
class BannerView;
class InterstitialAd;
class FirstAdNetwork;
class SecondAdNetwork;

class admobdemo : public Component {
public:
  static constexpr int32_t kRewardCoins = 1000;

  std::shared_ptr<BannerView> bannerView1;
  std::shared_ptr<BannerView> bannerView2;
  std::shared_ptr<InterstitialAd> interstitial1;
  std::shared_ptr<InterstitialAd> interstitial2;
  std::string appId;
  std::string adUnitBanner1;
  std::string adUnitBanner2;
  std::string adUnitInterstitial1;
  std::string adUnitInterstitial2;
  TextLabel* coinstxt = nullptr;
  float StartTime = 0.0f;
  int32_t totolcoins = 0;

  // Reached through the services the scene hands over; the game id is a deployment setting.
  FirstAdNetwork* ads1 = nullptr;
  SecondAdNetwork* ads2 = nullptr;
  std::string gameId;

  void awake() override { initAdmob(); }
  void update() override;

  void initAdmob();
  void VustoAdmobCoinsAds();
  void VustoAdmobLevels();
  void ShowBannerbtn();
  void RemoveBannerbtn();
  void RequestBanner();
  void RequestInterstitial1();
  void RequestInterstitial2();
  AdRequest CreateAdRequest() const;
};

}  // namespace dr

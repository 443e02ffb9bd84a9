#pragma once
// The "Ending" scene's controller: a loading object for two seconds, then the win or loss panel
// with the main panel (a loss is reported to analytics), the coin trickle, the back key, the
// banner controls and three ways back to the menu (a paid level skip, restart, menu).
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/component.h"
#include "platform/ads/ad_request.h"
#include "state/static_flags.h"

namespace dr {

class SceneObject;
class AudioSource;
class BannerView;
class FirstAdNetwork;
class Analytics;

class endScreen : public Component, public EndScreenFlags {
public:
  static constexpr int32_t kSkipPrice = 2500;

  SceneObject* Loading = nullptr;
  SceneObject* winpanel = nullptr;
  SceneObject* losepanel = nullptr;
  SceneObject* QuitSetting = nullptr;
  // EndingBool comes from EndScreenFlags.
  AudioSource* backgrndMusic = nullptr;
  SceneObject* MainPanel = nullptr;
  float StartTime = 0.0f;
  int32_t totolcoins = 0;
  std::shared_ptr<BannerView> bannerView1;
  std::shared_ptr<BannerView> bannerView2;
  std::string adUnitBanner1;
  std::string adUnitBanner2;

  FirstAdNetwork* ads1 = nullptr;
  Analytics* analytics = nullptr;

  void start() override;
  void update() override;
  std::span<const NamedOperation> operations() const override;

  void func();
  void SkipBtn();
  void RestartBtn();
  void MenuBtn();
  void ShowBannerbtn();
  void RemoveBannerbtn();
  void RequestBanner();
  AdRequest CreateAdRequest() const;
};

}  // namespace dr

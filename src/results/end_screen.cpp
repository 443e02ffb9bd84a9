/*
 * Runs the end screen from start(), which shows the loading object and schedules func() to reveal
 * the panel matching PlayerFlags::winlose. Meanwhile update() pays a coin for each second and
 * watches Escape. The skip, restart and menu buttons load the menu scene, set EndingBool and
 * destroy both banners.
 */
#include "results/end_screen.h"

#include <array>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "platform/ads/first_ad_network.h"
#include "platform/analytics.h"
#include "state/coins.h"
#include "state/keys.h"
#include "state/scenes.h"

namespace dr {

namespace {

constexpr std::array<NamedOperation, 1> kOps{{{"func", &op<endScreen, &endScreen::func>}}};

}  // namespace

std::span<const NamedOperation> endScreen::operations() const { return kOps; }

void endScreen::start() {
  Engine& e = engine();
  // A race left at the pause's 0.001 scale would stretch the two-second wait below to about 2000
  // seconds.
  e.timeScale = 1.0f;
  Loading->setActive(true);
  invoke("func", 2.0f);
  // The two settings read in opposite senses: a nonzero Sound silences the audio, a nonzero Music
  // turns the music on.
  e.audioPaused = e.prefs().getInt(keys::Sound) != 0;
  backgrndMusic->object().setActive(e.prefs().getInt(keys::Music) != 0);
}

void endScreen::func() {
  Loading->setActive(false);
  if (PlayerFlags::winlose != 0) {
    losepanel->setActive(false);
    winpanel->setActive(true);
  } else {
    losepanel->setActive(true);
    winpanel->setActive(false);
    if (analytics)
      analytics->customEvent("LevelNumber", {{"Levels :", engine().prefs().getInt(keys::LockNumber)}});
  }
  MainPanel->setActive(true);
}

void endScreen::update() {
  Engine& e = engine();
  if (e.input().isHeld(Key::Escape)) QuitSetting->setActive(true);

  StartTime += e.deltaTime();
  if (StartTime >= 1.0f) {
    // Whole seconds are paid and the fraction is dropped: 2.6 pays 2 and counting restarts from 0.
    totolcoins = payCoins(e.prefs(), static_cast<int32_t>(StartTime));
    StartTime = 0.0f;
  }
}

void endScreen::SkipBtn() {
  Prefs& prefs = engine().prefs();
  const int32_t level = prefs.getInt(keys::LevelNumber);
  // spendCoins comes last, so level 0 and levels from 30 up are turned away before anything is
  // charged.
  if (level == 0 || level >= 30 || !spendCoins(prefs, kSkipPrice)) return;
  prefs.setInt(keys::LevelNumber, level + 1);
  engine().loadScene(scenes::Menu);
  EndingBool = true;
  RemoveBannerbtn();
}

void endScreen::RestartBtn() {
  engine().loadScene(scenes::Menu);
  Loading->setActive(true);
  // True here and false in MenuBtn, which otherwise takes the same steps.
  EndingBool = true;
  RemoveBannerbtn();
}

void endScreen::MenuBtn() {
  engine().loadScene(scenes::Menu);
  Loading->setActive(true);
  EndingBool = false;
  RemoveBannerbtn();
}

void endScreen::ShowBannerbtn() { RequestBanner(); }

void endScreen::RemoveBannerbtn() {
  if (bannerView1) bannerView1->destroy();
  if (bannerView2) bannerView2->destroy();
}

void endScreen::RequestBanner() {
  if (!ads1) return;
  // A slot keeps its destroyed banner, so each slot makes at most one banner per visit.
  if (bannerView1) {
    bannerView1->destroy();
  } else {
    bannerView1 = ads1->createBanner(adUnitBanner1, AdSize::mediumRectangle(), AdPosition::BottomLeft);
    bannerView1->loadAd(CreateAdRequest());
  }
  if (bannerView2) {
    bannerView2->destroy();
  } else {
    bannerView2 = ads1->createBanner(adUnitBanner2, AdSize::mediumRectangle(), AdPosition::BottomLeft);
    bannerView2->loadAd(CreateAdRequest());
    // Both banners use the bottom-left position; without this they would show there together.
    bannerView2->hide();
  }
}

AdRequest endScreen::CreateAdRequest() const { return AdRequest::Builder().build(); }

}  // namespace dr

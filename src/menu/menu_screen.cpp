/*
 * Drives the main menu from the saved settings: `start` reads them and sets every switch, label
 * and panel to match, and the button handlers then write a changed setting and update what shows
 * it. Vehicle browsing turns on `selectedIndex`, which the next and previous handlers move and
 * which decides the model, the specs and whether selecting or buying is offered. Browsing saves
 * nothing; the driven vehicle changes only in `SelectBrn`, and ownership only in `QuadPurchaser`.
 */
#include "menu/menu_screen.h"

#include <cmath>
#include <string>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "state/coins.h"
#include "state/keys.h"
#include "state/static_flags.h"

namespace dr {

namespace {

// A row's position in `kOffers` is the vehicle's `selectedIndex`, so the order of the rows
// matters. `price` is what gets charged while the two texts spell it out by hand: change them
// together.
struct VehicleOffer {
  std::string_view ownershipKey;
  int32_t price;
  const char* priceText;
  const char* shortText;
};

// Vehicle 0 is always owned and has no row.
constexpr std::array<VehicleOffer, 5> kOffers{{
    {{}, 0, "", ""},
    {keys::quad2, 25000, "Buy in 25,000 coins", "Not Enough Coins! Buy in 25,000 coins"},
    {keys::quad3, 50000, "Buy in 50,000 coins", "Not Enough Coins! Buy in 50,000 coins"},
    {keys::quad4, 75000, "Buy in 75,000 coins", "Not Enough Coins! Buy in 75,000 coins"},
    {keys::quad5, 100000, "Buy in 100,000 coins", "Not Enough Coins! Buy in 100,000 coins"},
}};

constexpr std::array<const char*, 5> kQualityLabels{"Too Low", "Low", "Medium", "High", "Ultra"};

void show(SceneObject* o) { o->setActive(true); }
void hide(SceneObject* o) { o->setActive(false); }

}  // namespace

// A level outside 0 to 4 gives an empty string, never null, so the result can go straight into a
// label.
const char* qualityLabel(int level) {
  return level >= 0 && level < 5 ? kQualityLabels[static_cast<std::size_t>(level)] : "";
}

void MenuScreen::start() {
  Engine& e = engine();
  Prefs& prefs = e.prefs();
  e.timeScale = 1.0f;

  QuadFunction();
  QuadChanger();

  ControlerNumber(prefs.getInt(keys::controlN));
  playerNameSet->text = prefs.getString(keys::playername);

  // `onlyone` counts the first starts: 0 opens the settings and language panels with the hand
  // hints, 1 puts the hints away, and from 2 on only the return rule applies.
  const int32_t stage = prefs.getInt(keys::onlyone);
  if (stage == 0) {
    prefs.setInt(keys::onlyone, 1);
    hide(MenuScr);
    for (SceneObject* o : {SettingScr, LanguageScr, handLang, hand1, hand3, hand4, hand5, level1hand,
                           level2hand, level3hand})
      show(o);
    e.setQualityLevel(2);
    prefs.setInt(keys::Quality, 2);
  } else if (stage == 1) {
    // Must follow the first start, which stored 2 under `Quality`; here the saved level is handed
    // back to the engine.
    e.setQualityLevel(prefs.getInt(keys::Quality));
    prefs.setInt(keys::onlyone, 2);
    for (SceneObject* o : {handLang, hand1, hand2, hand3, hand4, hand5, level1hand, level2hand, level3hand})
      hide(o);
    applyReturnRule();
  } else {
    applyReturnRule();
  }

  CoinsTxt->text = std::to_string(prefs.getInt(keys::coins));
  setMusicShown(prefs.getInt(keys::Music) != 0);
  setSoundMuted(prefs.getInt(keys::Sound) != 0);
  setOnlineShown(prefs.getInt(keys::Offline) == 0);
  setFullscreenShown(e.fullscreen());
}

// `EndingBool` works once: it opens the level select in place of the menu and is cleared here, so
// the next start shows the menu again.
void MenuScreen::applyReturnRule() {
  if (EndScreenFlags::EndingBool) {
    hide(MenuScr);
    show(LevelScr);
    EndScreenFlags::EndingBool = false;
  } else {
    show(MenuScr);
    hide(LevelScr);
  }
}

void MenuScreen::setMusicShown(bool on) {
  MusicOFF->setActive(!on);
  MusicON->setActive(on);
  backgrndMusic->object().setActive(on);
}

// `Sound` is stored the other way round from `Music`: non-zero means muted, so a missing value
// read as 0 leaves the sound on. `Offline` is inverted in the same manner.
void MenuScreen::setSoundMuted(bool muted) {
  SoundOFF->setActive(muted);
  SoundON->setActive(!muted);
  engine().audioPaused = muted;
}

void MenuScreen::setOnlineShown(bool on) {
  onlineOff->setActive(!on);
  onlineOn->setActive(on);
}

void MenuScreen::setFullscreenShown(bool on) {
  fullscreenOff->setActive(!on);
  fullscreenOn->setActive(on);
}

void MenuScreen::update() {
  if (engine().input().isHeld(Key::Escape)) show(QuitScr);
  // F11 may have changed it while the settings are up.
  setFullscreenShown(engine().fullscreen());
}

// Hiding all of them first keeps at most one control scheme marked. `start` passes the saved
// number through here too, which writes the same value back.
void MenuScreen::ControlerNumber(int i) {
  for (SceneObject* o : ContBtnON) hide(o);
  engine().prefs().setInt(keys::controlN, i);
  if (i >= 0 && i < 4) show(ContBtnON[static_cast<std::size_t>(i)]);
}

void MenuScreen::MusicBtn() {
  Prefs& prefs = engine().prefs();
  const bool wasOn = prefs.getInt(keys::Music) != 0;
  prefs.setInt(keys::Music, wasOn ? 0 : 1);
  setMusicShown(!wasOn);
}

void MenuScreen::SoundBtn() {
  Prefs& prefs = engine().prefs();
  const bool wasMuted = prefs.getInt(keys::Sound) != 0;
  prefs.setInt(keys::Sound, wasMuted ? 0 : 1);
  setSoundMuted(!wasMuted);
}

void MenuScreen::onlineBtn() {
  Prefs& prefs = engine().prefs();
  const bool wasOn = prefs.getInt(keys::Offline) == 0;
  prefs.setInt(keys::Offline, wasOn ? 1 : 0);
  setOnlineShown(!wasOn);
}

void MenuScreen::fullscreenBtn() {
  engine().setFullscreen(!engine().fullscreen());
  // Asks the engine again rather than assuming the switch took effect, so the buttons show the
  // actual state.
  setFullscreenShown(engine().fullscreen());
}

void MenuScreen::GraphicBtn() {
  // Truncation toward zero, as the slider's value is read, not rounded.
  const float raw = QualitySlider->value;
  // Converting NaN or a float too large for an int is undefined in C++, so such values become 0;
  // 2.9 becomes 2.
  const int v = std::isfinite(raw) && std::fabs(raw) < 2.0e9f ? static_cast<int>(raw) : 0;
  engine().setQualityLevel(v);
  engine().prefs().setInt(keys::Quality, v);
  if (v >= 0 && v < 5) QualityTxt->text = qualityLabel(v);
}

void MenuScreen::PlayerName() {
  Prefs& prefs = engine().prefs();
  prefs.setString(keys::playername, playerNametxt->text);
  const std::string stored = prefs.getString(keys::playername);
  Log::debug("Player String :  {}", stored);
  playerNameSet->text = stored;
}

// Offers either selecting or buying. Vehicle 0 skips the ownership check because its row has an
// empty key. Running this on each move also puts the plain price back after a "Not Enough Coins!"
// text.
void MenuScreen::QuadFunction() {
  if (selectedIndex == 0) {
    show(SelectBtn);
    hide(BuyBtn);
  } else if (selectedIndex >= 1 && selectedIndex <= 4) {
    const VehicleOffer& offer = kOffers[static_cast<std::size_t>(selectedIndex)];
    if (engine().prefs().getInt(offer.ownershipKey) != 0) {
      show(SelectBtn);
      hide(BuyBtn);
    } else {
      hide(SelectBtn);
      show(BuyBtn);
      BuyPrice->text = offer.priceText;
    }
  }
}

void MenuScreen::QuadChanger() {
  // Leaves the shown vehicle alone for an index outside the table, instead of hiding them all.
  if (selectedIndex < 0 || selectedIndex > 4) return;
  for (std::size_t i = 0; i < Quads.size(); ++i) Quads[i]->setActive(static_cast<int32_t>(i) == selectedIndex);
  for (std::size_t i = 0; i < QuadSpecs.size(); ++i)
    QuadSpecs[i]->setActive(static_cast<int32_t>(i) == selectedIndex);
  markDriven();
}

void MenuScreen::markDriven() {
  // The mark is optional, hence the null check; it shows only while the vehicle on view is the one
  // saved as driven.
  if (DrivenMark) DrivenMark->setActive(engine().prefs().getInt(keys::player) == selectedIndex);
}

void MenuScreen::NextQuad() {
  // Wraps round at the end: 3 goes to 4, and 4 back to 0.
  if (selectedIndex >= 0 && selectedIndex <= 4) selectedIndex = selectedIndex == 4 ? 0 : selectedIndex + 1;
  QuadFunction();
  QuadChanger();
}

void MenuScreen::PreviousQuad() {
  if (selectedIndex >= 0 && selectedIndex <= 4) selectedIndex = selectedIndex == 0 ? 4 : selectedIndex - 1;
  QuadFunction();
  QuadChanger();
}

void MenuScreen::SelectBrn() {
  engine().prefs().setInt(keys::player, selectedIndex);
  markDriven();
}

void MenuScreen::QuadPurchaser() {
  Prefs& prefs = engine().prefs();
  if (selectedIndex >= 1 && selectedIndex <= 4) {
    const VehicleOffer& offer = kOffers[static_cast<std::size_t>(selectedIndex)];
    // The coins go first and ownership is stored only if `spendCoins` succeeds. Buying does not
    // make the vehicle the driven one; the player still has to select it.
    if (spendCoins(prefs, offer.price)) {
      show(SelectBtn);
      hide(BuyBtn);
      prefs.setInt(offer.ownershipKey, 1);
    } else {
      hide(SelectBtn);
      show(BuyBtn);
      BuyPrice->text = offer.shortText;
    }
  }
  CoinsTxt->text = std::to_string(prefs.getInt(keys::coins));
}

}  // namespace dr

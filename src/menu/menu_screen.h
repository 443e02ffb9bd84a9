#pragma once
// Controller of the "Menu" scene: start-up (first-run guidance, which panel a return from a race
// opens on), the back key, the settings (music, sound, quality, name, control scheme, online
// features, full screen) and the vehicle garage. Panels are switched by the scene's own buttons; this only decides the start.
#include <array>
#include <cstdint>

#include "engine/component.h"

namespace dr {

class SceneObject;
class TextLabel;
class TextField;
class Slider;
class AudioSource;

class MenuScreen : public Component {
public:
  SceneObject* MenuScr = nullptr;
  SceneObject* LevelScr = nullptr;
  SceneObject* SettingScr = nullptr;
  SceneObject* QuitScr = nullptr;
  SceneObject* LanguageScr = nullptr;
  SceneObject* handLang = nullptr;
  SceneObject* hand1 = nullptr;
  SceneObject* hand2 = nullptr;
  SceneObject* hand3 = nullptr;
  SceneObject* hand4 = nullptr;
  SceneObject* hand5 = nullptr;
  SceneObject* level1hand = nullptr;
  SceneObject* level2hand = nullptr;
  SceneObject* level3hand = nullptr;
  TextLabel* CoinsTxt = nullptr;
  SceneObject* MusicON = nullptr;
  SceneObject* MusicOFF = nullptr;
  SceneObject* SoundON = nullptr;
  SceneObject* SoundOFF = nullptr;
  AudioSource* backgrndMusic = nullptr;
  TextField* playerNametxt = nullptr;
  TextLabel* playerNameSet = nullptr;
  TextLabel* QualityTxt = nullptr;
  Slider* QualitySlider = nullptr;
  std::array<SceneObject*, 4> ContBtnON{};
  SceneObject* onlineOn = nullptr;
  SceneObject* onlineOff = nullptr;
  SceneObject* fullscreenOn = nullptr;
  SceneObject* fullscreenOff = nullptr;

  // Garage.
  int32_t selectedIndex = 0;
  std::array<SceneObject*, 5> Quads{};
  std::array<SceneObject*, 5> QuadSpecs{};
  SceneObject* SelectBtn = nullptr;
  SceneObject* BuyBtn = nullptr;
  TextLabel* BuyPrice = nullptr;
  SceneObject* DrivenMark = nullptr;  // shown while the vehicle on show is the one raced

  void start() override;
  void update() override;

  void ControlerNumber(int i);
  void MusicBtn();
  void SoundBtn();
  void GraphicBtn();
  void PlayerName();
  // The "Online features" switch: off, the game sends no network request from the next one on.
  void onlineBtn();
  // The "Full screen" switch: the engine's, which F11 and Alt+Enter flip too; the game keeps it.
  void fullscreenBtn();

  void QuadFunction();
  void QuadChanger();
  void NextQuad();
  void PreviousQuad();
  void SelectBrn();
  void QuadPurchaser();

private:
  void applyReturnRule();
  void setMusicShown(bool on);
  void setSoundMuted(bool muted);
  void setOnlineShown(bool on);
  void setFullscreenShown(bool on);
  void markDriven();
};

// Name of a graphics quality level 0 to 4; empty for any other value.
const char* qualityLabel(int level);

}  // namespace dr

#pragma once
// The race's statistics on the "Ending" scene: the player's place, the score (time, drift and
// nitro, each times a place multiplier) paid into the balance once, the five-row standings
// rebuilt from the saved game every frame, and a double-coins ad that pays the total again.
// Score arithmetic is 32-bit and wraps; the payments into the balance stop at its top.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/component.h"
#include "platform/ads/ad_request.h"

namespace dr {

class SceneObject;
class TextLabel;
class InterstitialAd;
class FirstAdNetwork;
class SecondAdNetwork;

// The score's parts for a place p, a finishing time, a skid count and a nitro count.
struct RaceScore {
  int32_t multiplier;  // 6 - p
  int32_t timeProduct;
  int32_t driftProduct;
  int32_t nitroProduct;
  int32_t total;
};
RaceScore computeScore(int32_t place, float playertime, int32_t skid, int32_t nos);

// Whole seconds of a time, fraction dropped toward zero, wrapped into 32 bits when huge.
int32_t wholeSeconds(float t);

// "minutes:seconds:whole seconds", each at least two digits, a minus sign ahead of the digits.
// Writes into `out` (at least 40 chars) and returns the length; no allocation.
std::size_t formatRaceTime(float t, std::span<char> out);
std::string formatRaceTime(float t);

class playerStatistics : public Component {
public:
  TextLabel* pos1 = nullptr;
  TextLabel* pos2 = nullptr;
  TextLabel* pos3 = nullptr;
  TextLabel* pos4 = nullptr;
  TextLabel* pos5 = nullptr;
  TextLabel* Time1 = nullptr;
  TextLabel* Time2 = nullptr;
  TextLabel* Time3 = nullptr;
  TextLabel* Time4 = nullptr;
  TextLabel* Time5 = nullptr;
  SceneObject* Red1 = nullptr;
  SceneObject* Red2 = nullptr;
  SceneObject* Red3 = nullptr;
  SceneObject* Red4 = nullptr;
  SceneObject* Red5 = nullptr;
  TextLabel* PlayerPosition = nullptr;
  TextLabel* PlayerPosition2 = nullptr;
  TextLabel* XTime = nullptr;
  TextLabel* XDrift = nullptr;
  TextLabel* XNos = nullptr;
  TextLabel* TotalTime = nullptr;
  TextLabel* TotalDrift = nullptr;
  TextLabel* TotalNos = nullptr;
  TextLabel* TotalResult = nullptr;
  int32_t total = 0;
  std::shared_ptr<InterstitialAd> interstitial1;
  std::shared_ptr<InterstitialAd> interstitial2;
  std::string adUnitInterstitial1;
  std::string adUnitInterstitial2;

  FirstAdNetwork* ads1 = nullptr;
  SecondAdNetwork* ads2 = nullptr;

  void start() override;
  void update() override;

  void DoubleCoins();
  void RequestInterstitial1();
  void RequestInterstitial2();
  AdRequest CreateAdRequest() const;

private:
  void fillRow(TextLabel* name, TextLabel* time, SceneObject* red, int32_t row);
};

}  // namespace dr

#pragma once
// The settings of one deployment of the game: the ad networks' identifiers, every outside
// address the game may open or fetch, and how the local ad stand-ins serve. They come from
// assets/deployment.json; the built-in values equal the shipped file, and every shipped address
// lies under the reserved .invalid domain, so a fresh install contacts nothing real.
#include <array>
#include <string>
#include <string_view>

namespace dr {

struct Deployment {
  std::string appId;                // first ad network's application id
  std::string adUnitBanner1;
  std::string adUnitBanner2;
  std::string adUnitInterstitial1;
  std::string adUnitInterstitial2;
  std::string gameId;               // second ad network's game id: seven decimal digits
  std::string jsonURL;              // remote promotion record
  std::string storePage;            // the game's own store page
  std::string privacyPage;
  std::array<std::string, 11> crossPromo;  // store pages of the cross-promotion buttons, in order
  float adLoadDelayS = 0.5f;        // how long a stand-in ad takes to load, unscaled seconds
  float adFillRate = 1.0f;          // share of stand-in ad loads that fill, 0..1

  bool operator==(const Deployment&) const = default;
};

// The built-in settings, identical to the shipped assets/deployment.json.
Deployment defaultDeployment();

// Reads the settings file. A file that is missing or not a JSON object yields the built-in
// settings; a field that is missing or invalid keeps its built-in value. Either way one error
// line says what was wrong and the game goes on.
Deployment loadDeployment(const std::string& path);

// Exactly seven ASCII decimal digits.
bool isValidGameId(std::string_view gameId);

}  // namespace dr

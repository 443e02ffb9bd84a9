#pragma once
// Plain values shared by the two ad networks, their ad objects and the overlay the view draws.
#include <cstdint>
#include <string>

#include "engine/ad_overlay.h"  // AdRect

namespace dr {

// Size of a banner in screen units (reference pixels of the 1280x720 UI layout).
struct AdSize {
  int width = 0;
  int height = 0;

  static constexpr AdSize banner() { return {320, 50}; }
  static constexpr AdSize mediumRectangle() { return {300, 250}; }
  bool operator==(const AdSize&) const = default;
};

// Where a banner is anchored on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// The screen the banners are laid out on.
struct AdScreen {
  int width = 1280;
  int height = 720;
};

// How a stand-in network serves: a load finishes after loadDelayS of unscaled time and fills
// with probability fillRate, drawn from a generator seeded with seed so runs repeat exactly.
struct AdNetworkSettings {
  float loadDelayS = 0.5f;
  float fillRate = 1.0f;
  std::uint64_t seed = 1;
};

// What a network has been asked to do, for tests and the headless report.
struct AdStats {
  int initializeCalls = 0;
  int bannersCreated = 0;
  int interstitialsCreated = 0;
  int loadRequests = 0;   // loadAd calls on live objects (or placement loads started)
  int loadsFilled = 0;
  int loadsUnfilled = 0;
  int shows = 0;          // ads actually put on screen
  int showsRefused = 0;   // show calls with nothing loaded or ready
  int destroys = 0;
  std::string lastRequestedAdUnitId;
  std::string lastShownAdUnitId;
};

}  // namespace dr

#pragma once
// Owns one instance of every outside-world service for a game process (or a balance worker)
// and hands them out as GameServices.
#include <memory>
#include <string>

#include "engine/ad_overlay.h"
#include "engine/engine.h"
#include "platform/ads/first_ad_network.h"
#include "platform/ads/second_ad_network.h"
#include "platform/analytics.h"
#include "platform/deployment.h"
#include "platform/http_client.h"
#include "platform/localization.h"
#include "platform/url_opener.h"
#include "scenes/game_services.h"

namespace dr {

struct ServiceSetOptions {
  std::string dataDir;  // analytics file and language choice; empty keeps both in memory
  uint64_t seed = 1;
  bool desktopOpener = false;  // windowed runs open addresses in the browser
  bool autopilot = false;
  const std::string* promoUrl = nullptr;
  bool offline = false;  // --offline: no request this run, whatever the stored switch says
};

class ServiceSet {
public:
  ServiceSet(Engine& engine, const ServiceSetOptions& options);

  const GameServices& services() const { return services_; }
  AdOverlay& overlay() { return overlay_; }
  Localization& localization() { return localization_; }

private:
  Deployment deployment_;
  AdOverlay overlay_;
  FirstAdNetwork ads1_;
  SecondAdNetwork ads2_;
  std::unique_ptr<Analytics> analytics_;
  HttpClient http_;
  std::unique_ptr<UrlOpener> opener_;
  Localization localization_;
  GameServices services_;
};

}  // namespace dr

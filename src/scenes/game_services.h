#pragma once
// The outside world as the scenes' components reach it: ad networks, analytics, HTTP, the
// address opener, the deployment settings and the language setting. The app owns the instances
// and hands this to the scene builders, which give each component the pieces it uses.
namespace dr {

class FirstAdNetwork;
class SecondAdNetwork;
class Analytics;
class HttpClient;
class UrlOpener;
class Localization;
struct Deployment;

struct GameServices {
  FirstAdNetwork* ads1 = nullptr;
  SecondAdNetwork* ads2 = nullptr;
  Analytics* analytics = nullptr;
  HttpClient* http = nullptr;
  UrlOpener* opener = nullptr;
  const Deployment* deployment = nullptr;
  // The language the player picks; what is drawn is translated by the platform, not the scenes.
  Localization* localization = nullptr;
  // --promo-url: overrides the deployment's promotion record address for this run.
  const char* promoUrlOverride = nullptr;
  // --autopilot: the AI driver holds the player's controls from the release on.
  bool autopilot = false;
};

// The deployment's settings, or the built-in ones when a scene is built without them (tests).
const Deployment& deploymentOf(const GameServices& services);

}  // namespace dr

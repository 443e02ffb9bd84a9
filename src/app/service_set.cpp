#include "app/service_set.h"

#include "engine/assets.h"
#include "state/keys.h"

namespace dr {
namespace {

Deployment deploymentFor(const ServiceSetOptions& o) {
  Deployment d = loadDeployment(assetPath("deployment.json"));
  if (o.promoUrl) d.jsonURL = *o.promoUrl;
  return d;
}

}  // namespace

// The ad networks take overlay_ and deployment_, so both must stay declared before them. The seeds
// differ by one, giving each network its own.
ServiceSet::ServiceSet(Engine& engine, const ServiceSetOptions& o)
    : deployment_(deploymentFor(o)),
      ads1_(overlay_, AdNetworkSettings{deployment_.adLoadDelayS, deployment_.adFillRate, o.seed}),
      ads2_(overlay_, AdNetworkSettings{deployment_.adLoadDelayS, deployment_.adFillRate, o.seed + 1}),
      localization_(o.dataDir) {
  if (o.dataDir.empty()) analytics_ = std::make_unique<RecordingAnalytics>();
  else analytics_ = std::make_unique<JsonLinesAnalytics>(o.dataDir);
  // Each request asks, so the settings' switch holds from the next request on.
  http_.setOnlineCheck([&engine, offline = o.offline] { return !offline && engine.prefs().getInt(keys::Offline) == 0; });
  if (o.desktopOpener) opener_ = makeSystemUrlOpener();
  else opener_ = std::make_unique<RecordingUrlOpener>();
  engine.addService(ads1_);
  engine.addService(ads2_);
  // These pointers lead into this object's own members, so the set must outlive whoever uses
  // services().
  services_.ads1 = &ads1_;
  services_.ads2 = &ads2_;
  services_.analytics = analytics_.get();
  services_.http = &http_;
  services_.opener = opener_.get();
  services_.deployment = &deployment_;
  services_.localization = &localization_;
  services_.autopilot = o.autopilot;
}

}  // namespace dr

/*
 * Runs one placement as a loop: initialize starts a load, tick counts it down, and show uses it up
 * and starts the next. Until a valid id arrives, tick does nothing and show only counts a refusal.
 * At a fill rate of 0 it keeps retrying, one delay apart.
 */
#include "platform/ads/second_ad_network.h"

#include "engine/log.h"
#include "platform/deployment.h"

namespace dr {

SecondAdNetwork::SecondAdNetwork(AdOverlay& overlay, AdNetworkSettings settings)
    : overlay_(overlay), dice_(settings.seed) {
  dice_.setFillRate(settings.fillRate);
  setLoadDelayS(settings.loadDelayS);
}

void SecondAdNetwork::initialize(std::string_view gameId, bool testMode) {
  ++stats_.initializeCalls;
  testMode_ = testMode;
  if (!isValidGameId(gameId)) {
    if (!badIdReported_)
      Log::error("second ad network: game id '{}' is not seven decimal digits; no video ads", gameId);
    badIdReported_ = true;
    return;
  }
  // A different id goes on to restart the load, giving up an ad already waiting.
  if (initialized_ && gameId_ == gameId) return;
  gameId_ = gameId;
  initialized_ = true;
  Log::debug("second ad network: initialised with game id {}", gameId_);
  startLoad();
}

void SecondAdNetwork::show() {
  if (!isReady()) {
    ++stats_.showsRefused;
    return;
  }
  load_.consume();
  ++stats_.shows;
  stats_.lastShownAdUnitId = kDefaultPlacement;
  overlay_.open(AdCard{AdSource::SecondNetwork, std::string(kDefaultPlacement), testMode_});
  Log::debug("second ad network: showing placement {}", kDefaultPlacement);
  // consume left the load Idle, where advance does nothing, so without this call no further ad
  // would come.
  startLoad();
}

void SecondAdNetwork::tick(float unscaledDtS) {
  if (!initialized_ || !load_.advance(unscaledDtS)) return;
  if (load_.loaded()) {
    ++stats_.loadsFilled;
  } else {
    ++stats_.loadsUnfilled;
    startLoad();
  }
}

void SecondAdNetwork::forceReady() {
  if (initialized_) load_.forceLoaded();
}

void SecondAdNetwork::startLoad() {
  ++stats_.loadRequests;
  // Assigning a view of a constant keeps its buffer once it has been made, so retries after a
  // no-fill do not allocate.
  stats_.lastRequestedAdUnitId = kDefaultPlacement;
  load_.start(loadDelayS_, dice_.roll());
}

}  // namespace dr

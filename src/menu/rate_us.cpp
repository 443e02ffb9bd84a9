/*
 * Sends the menu's exits outward: quitting goes to the engine, and the page buttons all pass
 * through openAddress(), which logs an error when no opener is set.
 */
#include "menu/rate_us.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "platform/url_opener.h"

namespace dr {

// Entry i must open crossPromo[i], from CrossPromo1 at 0 to CrossPromo11 at 10.
const std::array<RateUs::Operation, RateUs::kCrossPromoCount> RateUs::kCrossPromoOps{
    &RateUs::CrossPromo1, &RateUs::CrossPromo2, &RateUs::CrossPromo3, &RateUs::CrossPromo4,
    &RateUs::CrossPromo5, &RateUs::CrossPromo6, &RateUs::CrossPromo7, &RateUs::CrossPromo8,
    &RateUs::CrossPromo9, &RateUs::CrossPromo10, &RateUs::CrossPromo11};

void RateUs::QuitBtn() { engine().requestQuit(); }

void RateUs::rateus() { openAddress(storePage); }

void RateUs::Privacypolicy() { openAddress(privacyPage); }

void RateUs::openCrossPromo(std::size_t i) { openAddress(crossPromo[i]); }

void RateUs::openAddress(const std::string& url) {
  if (!opener) {
    Log::error("no address opener: {} not opened", url);
    return;
  }
  opener->open(url);
}

}  // namespace dr

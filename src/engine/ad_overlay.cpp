/*
 * Keeps the open cards as a stack, so the newest closes first.
 */
#include "engine/ad_overlay.h"

namespace dr {

void AdOverlay::close() {
  if (cards_.empty()) return;
  cards_.pop_back();
  ++cardsClosed_;
}

void AdOverlay::open(AdCard card) {
  cards_.push_back(std::move(card));
}

}  // namespace dr

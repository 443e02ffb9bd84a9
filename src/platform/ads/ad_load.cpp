/*
 * Counts a load down to its filled or unfilled end, which advance reports once; ticks in any other
 * state do nothing.
 */
#include "platform/ads/ad_load.h"

namespace dr {

void AdLoad::start(float delayS, bool fills) {
  state_ = State::Loading;
  remainingS_ = delayS > 0.0f ? delayS : 0.0f;
  fills_ = fills;
}

bool AdLoad::advance(float dtS) {
  if (state_ != State::Loading) return false;
  remainingS_ -= dtS;
  if (remainingS_ > 0.0f) return false;
  state_ = fills_ ? State::Loaded : State::NoFill;
  return true;
}

}  // namespace dr

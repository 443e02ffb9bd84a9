#pragma once
// The phone's orientation as the browser reports it, for the tilt scheme. Browsers that guard the
// sensor (iOS Safari) answer only after DeviceOrientationEvent.requestPermission(), which must be
// called from a tap: the page asks on the player's first touch, once.
#include <optional>

namespace dr {

// Starts listening; safe to call again.
void watchPageOrientation();
// The tilt the latest reading stands for (see tiltFromOrientation); nothing until the device
// has sent one, so a desktop browser keeps tilting by the pointer.
std::optional<float> pageTilt();

}  // namespace dr

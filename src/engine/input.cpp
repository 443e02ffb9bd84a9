/*
 * Looks keys up by name and turns held states and taps into one-frame presses.
 */
#include "engine/input.h"

namespace dr {
namespace {
// Indexed by Key, so the order must match the enum's.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kNames{
    "Escape", "B", "Up", "Down", "Left", "Right", "W", "A", "S", "D", "Space", "Shift", "Enter", "F12"};
}

std::optional<Key> keyFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Key>(i);
  return std::nullopt;
}

void InputState::notePresses(bool firstFrameOfScene) {
  for (std::size_t k = 0; k < held.size(); ++k) {
    pressed_[k] = taps_[k] || (held[k] && !heldAtLastFrame_[k] && !firstFrameOfScene);
    // Noted in a scene's first frame too, or a key held since before would count in the second.
    heldAtLastFrame_[k] = held[k];
  }
  taps_.fill(false);
}

}  // namespace dr

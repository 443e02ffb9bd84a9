#pragma once
// What the player holds this frame. The view (keyboard, pad, touch) or a headless script fills
// it once a frame, at the input step; the game only reads it.
#include <glm/glm.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace dr {

enum class Key : std::size_t {
  Escape, B, Up, Down, Left, Right, W, A, S, D, Space, Shift, Enter, F12, Count
};

std::optional<Key> keyFromName(std::string_view name);

struct GamepadState {
  bool connected = false;
  float steer = 0.0f;     // left stick x, -1..1
  float dpadSteer = 0.0f; // the d-pad: -1, 0 or 1
  float throttle = 0.0f;  // right trigger, 0..1
  float brake = 0.0f;     // left trigger, 0..1
  bool handbrake = false;
  bool boost = false;
  bool lookBack = false;
  bool back = false;
};

struct InputState {
  std::array<bool, static_cast<std::size_t>(Key::Count)> held{};
  GamepadState pad;
  // Device tilt, -1 (left) .. 1 (right); the view maps it from the mouse when no sensor exists.
  float tilt = 0.0f;

  bool isHeld(Key k) const { return held[static_cast<std::size_t>(k)]; }
  void setHeld(Key k, bool on) { held[static_cast<std::size_t>(k)] = on; }
  void clearKeys() { held.fill(false); }
};

}  // namespace dr

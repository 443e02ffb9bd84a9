#pragma once
// What the player holds this frame, and which keys went down since the last. The view (keyboard,
// pad, touch) or a headless script fills it once a frame, at the input step; the game only
// reads it.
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
  // The game lost the player's attention since the last frame: its window lost the focus or was
  // minimised (on a phone, the app went to the background).
  bool wentToBackground = false;

  bool isHeld(Key k) const { return held[static_cast<std::size_t>(k)]; }
  void setHeld(Key k, bool on) { held[static_cast<std::size_t>(k)] = on; }
  // A key that went down since the last frame, even if it is up again already: it counts as
  // held for the coming frame, so a tap shorter than a frame still reaches the game.
  void press(Key k) {
    taps_[static_cast<std::size_t>(k)] = true;
    setHeld(k, true);
  }
  void clearKeys() {
    held.fill(false);
    taps_.fill(false);
  }

  // Whether the key went down since the last frame: a tap, or held now and not at the last
  // frame. A key already down when a scene comes in is no press for that scene.
  bool wasPressed(Key k) const { return pressed_[static_cast<std::size_t>(k)]; }
  // The engine's input step, once the devices and scripts have filled the state.
  void notePresses(bool firstFrameOfScene);

private:
  using Keys = std::array<bool, static_cast<std::size_t>(Key::Count)>;
  Keys taps_{}, pressed_{}, heldAtLastFrame_{};
};

}  // namespace dr

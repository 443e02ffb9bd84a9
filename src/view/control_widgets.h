#pragma once
// The race's on-screen steering controls, drawn and dragged as the things they stand for: the
// slider named "Wheel" as a round steering wheel turned by dragging around its hub, and the
// sliders "StickX" and "StickY" of one group as a single thumb stick whose knob moves both.
// Both spring back to the centre when let go. Every other slider is left to the caller.
#include <imgui.h>

#include <span>

#include <glm/glm.hpp>

#include "engine/ui.h"

namespace dr {

// Inside the UI window, at the widget's window rectangle a..b; `pointers` are the window
// positions pressed now (the mouse's left button, each finger), so a wheel and a stick can be
// held at once by two thumbs. Returns true when `s` is one of the steering controls and has
// been drawn (or, for "StickY", is drawn by its stick).
bool drawControlSlider(ImDrawList* dl, Slider& s, ImVec2 a, ImVec2 b, bool interactive, float scale,
                       std::span<const glm::vec2> pointers);

// How far the wheel turns either way at full lock, in degrees.
inline constexpr float kWheelLockDeg = 120.0f;

// The wheel's value after the pointer holding it has gone round the hub from `lastAngle` to
// `angle` (radians, clockwise on screen is to the right): the shorter way round, stopped at
// full lock, so winding past the lock and back answers at once.
float wheelTurn(float value, float lastAngle, float angle);

// A pointer's offset from the stick's centre, in units of its travel, kept inside the unit disc.
ImVec2 stickKnob(ImVec2 offset);

}  // namespace dr

#pragma once
// How each quad looks, wherever it is shown: the garage's turntable, the race's grid, the
// places list. One row per vehicle, so the quad the player picks is the quad the player rides.
// The opponents ride liveries of their own that no garage quad wears, so that none of them ever
// looks like the player, whichever quad the player picked.
#include <glm/glm.hpp>

#include <array>
#include <string_view>

#include "vehicle/vehicle_tunings.h"

namespace dr {

struct VehicleLook {
  std::string_view name;      // what the garage card and the places list call it
  std::string_view material;  // the body's material
  glm::vec4 paint;            // the body and the rider's suit
  // The name on the dark HUD and garage panels: the paint, lifted where it would vanish.
  glm::vec4 nameColor;

  // The rider's suit: the paint, darker, so that rider and body read apart.
  glm::vec4 suit() const { return {glm::vec3(paint) * 0.6f, paint.a}; }
};

// The garage's order, as "player" counts them.
inline constexpr std::array<VehicleLook, kPlayerVehicleCount> kPlayerVehicleLooks{{
    {"SAND FOX", "quad_orange", {0.95f, 0.52f, 0.12f, 1.0f}, {0.95f, 0.52f, 0.12f, 1.0f}},
    {"RED VIPER", "quad_red", {0.85f, 0.16f, 0.14f, 1.0f}, {0.85f, 0.16f, 0.14f, 1.0f}},
    {"MUD HOG", "quad_green", {0.26f, 0.62f, 0.25f, 1.0f}, {0.26f, 0.62f, 0.25f, 1.0f}},
    {"BLUE STORM", "quad_blue", {0.15f, 0.42f, 0.90f, 1.0f}, {0.15f, 0.42f, 0.90f, 1.0f}},
    {"GOLD RUSH", "quad_gold", {0.92f, 0.78f, 0.22f, 1.0f}, {0.92f, 0.78f, 0.22f, 1.0f}},
}};

// Opponents 1 to 4 (OppQuad1 .. OppQuad4).
inline constexpr std::array<VehicleLook, 4> kOpponentLooks{{
    {"RIVAL 1", "quad_purple", {0.58f, 0.24f, 0.82f, 1.0f}, {0.76f, 0.55f, 0.96f, 1.0f}},
    {"RIVAL 2", "quad_teal", {0.12f, 0.70f, 0.75f, 1.0f}, {0.35f, 0.85f, 0.88f, 1.0f}},
    {"RIVAL 3", "quad_white", {0.85f, 0.85f, 0.85f, 1.0f}, {0.92f, 0.92f, 0.92f, 1.0f}},
    {"RIVAL 4", "quad_charcoal", {0.25f, 0.25f, 0.28f, 1.0f}, {0.66f, 0.69f, 0.78f, 1.0f}},
}};

}  // namespace dr

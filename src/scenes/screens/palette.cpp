#include "scenes/screens/palette.h"

#include <array>
#include <utility>

namespace dr {
namespace {

constexpr std::array<std::pair<std::string_view, glm::vec4>, 22> kPalette{{
    {"clear", {0.0f, 0.0f, 0.0f, 0.0f}},
    {"backdrop", {0.05f, 0.06f, 0.09f, 1.0f}},
    {"bar", {0.07f, 0.08f, 0.12f, 0.90f}},
    {"card", {0.12f, 0.14f, 0.20f, 0.96f}},
    // Opaque, for cards stacked on each other where only the top one may show.
    {"solidCard", {0.12f, 0.14f, 0.20f, 1.0f}},
    {"row", {0.17f, 0.20f, 0.27f, 1.0f}},
    {"button", {0.20f, 0.24f, 0.33f, 1.0f}},
    // The race's controls and pause buttons: the road shows through a little.
    {"glass", {0.20f, 0.24f, 0.33f, 0.88f}},
    {"action", {0.96f, 0.55f, 0.14f, 1.0f}},
    {"teal", {0.18f, 0.72f, 0.68f, 1.0f}},
    {"good", {0.30f, 0.78f, 0.36f, 1.0f}},
    {"bad", {0.86f, 0.27f, 0.21f, 1.0f}},
    {"text", {0.97f, 0.95f, 0.90f, 1.0f}},
    {"muted", {0.62f, 0.65f, 0.72f, 1.0f}},
    {"pointer", {1.0f, 0.86f, 0.20f, 1.0f}},
    {"ink", {0.10f, 0.10f, 0.14f, 1.0f}},
    {"shade", {0.04f, 0.05f, 0.08f, 0.72f}},
    {"veil", {0.03f, 0.04f, 0.06f, 0.86f}},
}};

}  // namespace

std::optional<glm::vec4> paletteColor(std::string_view name) {
  for (const auto& [n, c] : kPalette)
    if (n == name) return c;
  return std::nullopt;
}

}  // namespace dr

#pragma once
// The screens' one palette, by the names their files use: dusk blue cards, dust orange for
// actions, a shade for panels over the race and a veil for cards over what lies behind them.
#include <glm/glm.hpp>

#include <optional>
#include <string_view>

namespace dr {

std::optional<glm::vec4> paletteColor(std::string_view name);

}  // namespace dr

#pragma once
// The three scenes, loaded by exact name. The game starts in "Menu".
#include <string_view>

namespace dr::scenes {

inline constexpr std::string_view Menu = "Menu";
inline constexpr std::string_view Race = "Race";
inline constexpr std::string_view Ending = "Ending";

}  // namespace dr::scenes

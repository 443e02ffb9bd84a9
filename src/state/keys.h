#pragma once
// Every key of the saved game. Names are case-sensitive and are the stored names exactly.
#include <string_view>

namespace dr::keys {

inline constexpr std::string_view coins = "coins";
inline constexpr std::string_view LevelNumber = "LevelNumber";
inline constexpr std::string_view LockNumber = "LockNumber";
inline constexpr std::string_view player = "player";
inline constexpr std::string_view quad2 = "quad2";
inline constexpr std::string_view quad3 = "quad3";
inline constexpr std::string_view quad4 = "quad4";
inline constexpr std::string_view quad5 = "quad5";
inline constexpr std::string_view controlN = "controlN";
inline constexpr std::string_view Music = "Music";
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view Quality = "Quality";
inline constexpr std::string_view playername = "playername";
inline constexpr std::string_view onlyone = "onlyone";
inline constexpr std::string_view gameplaystart = "gameplaystart";
inline constexpr std::string_view PlayerPosition = "PlayerPosition";
inline constexpr std::string_view A1Position = "A1Position";
inline constexpr std::string_view A2Position = "A2Position";
inline constexpr std::string_view A3Position = "A3Position";
inline constexpr std::string_view A4Position = "A4Position";
inline constexpr std::string_view playertime = "playertime";
inline constexpr std::string_view a1 = "a1";
inline constexpr std::string_view a2 = "a2";
inline constexpr std::string_view a3 = "a3";
inline constexpr std::string_view a4 = "a4";
inline constexpr std::string_view skid = "skid";
inline constexpr std::string_view nos = "nos";
inline constexpr std::string_view Jlink = "Jlink";
// Ours: 1 = the "Online features" switch is off and the game sends no network request; absent
// means on.
inline constexpr std::string_view Offline = "Offline";
// Ours: 1 = the game fills the screen; 0 or absent, it plays in a window.
inline constexpr std::string_view Fullscreen = "Fullscreen";

}  // namespace dr::keys

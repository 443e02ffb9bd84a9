#pragma once
// The table of the fifty levels: kind of race, environment, sky and route. The race set-up and
// the level select both read this one table, so they always agree.
#include <array>
#include <optional>
#include <string_view>

namespace dr {

enum class RaceKind { Classic, TimeTrial, OnevsOne, Elimination };
enum class Environment { ModernEnvDay, ModernEnvNight, GreenEnvDay };
enum class Sky { SkyboxSunny, SkyboxNight };
enum class RouteList { ModernTrackForward, ModernTrackBackward, GreenTrackForward, GreenTrackBackward };

struct LevelRow {
  int level;
  RaceKind kind;
  Environment environment;
  Sky sky;
  RouteList routeList;
  int entry;  // 0 to 3
};

inline constexpr int kLevelCount = 50;
extern const std::array<LevelRow, kLevelCount> kLevelTable;

// The row of a level 1 to 50; nothing for any other number.
std::optional<LevelRow> levelRow(int level);
std::optional<RaceKind> raceKindOf(int level);
std::string_view raceKindName(RaceKind k);
std::string_view routeListName(RouteList r);

}  // namespace dr

/*
 * Serves the fixed settings of each level from one constant array, so a lookup costs one range
 * check and one index. A level number goes through `levelRow`, which turns it from counting from 1
 * to counting from 0 and hands back a copy of the row. `raceKindOf` builds on that lookup and
 * keeps its empty result for numbers outside the table. The two name functions work on enum values
 * alone and never touch the table. Nothing here changes at run time, so calls may come in any
 * order.
 */
#include "state/level_table.h"

namespace dr {

// Rows must stay in level order without gaps, because lookups go by position and never compare the
// `level` field: level 9 is read from index 8, whatever number that row carries. A missing row
// would still compile and leave a zeroed row at the end, while one too many is a compile error.
// Environment and sky are chosen separately, so level 16 pairs ModernEnvDay with SkyboxNight. The
// route has to suit the environment: ModernTrack lists go with the Modern environments and
// GreenTrack lists with GreenEnvDay in every row.
const std::array<LevelRow, kLevelCount> kLevelTable{{
    LevelRow{1, RaceKind::Classic, Environment::ModernEnvDay, Sky::SkyboxSunny, RouteList::ModernTrackForward, 0},
    LevelRow{2, RaceKind::Classic, Environment::GreenEnvDay, Sky::SkyboxSunny, RouteList::GreenTrackForward, 0},
    LevelRow{3, RaceKind::OnevsOne, Environment::ModernEnvDay, Sky::SkyboxSunny, RouteList::ModernTrackForward, 1},
    LevelRow{4, RaceKind::Classic, Environment::ModernEnvNight, Sky::SkyboxNight, RouteList::ModernTrackForward, 2},
    LevelRow{5, RaceKind::OnevsOne, Environment::GreenEnvDay, Sky::SkyboxNight, RouteList::GreenTrackForward, 1},
    LevelRow{6, RaceKind::Classic, Environment::GreenEnvDay, Sky::SkyboxSunny, RouteList::GreenTrackForward, 2},
    LevelRow{7, RaceKind::Elimination, Environment::ModernEnvDay, Sky::SkyboxSunny, RouteList::ModernTrackForward, 3},
    LevelRow{8, RaceKind::OnevsOne, Environment::ModernEnvDay, Sky::SkyboxSunny, RouteList::ModernTrackBackward, 0},
    LevelRow{9, RaceKind::TimeTrial, Environment::GreenEnvDay, Sky::SkyboxSunny, RouteList::GreenTrackForward, 3},
    LevelRow{10, RaceKind::Classic, Environment::GreenEnvDay, Sky::SkyboxNight, RouteList::GreenTrackBackward, 0},
    LevelRow{11, RaceKind::Elimination, Environment::ModernEnvDay, Sky::SkyboxSunny, RouteList::ModernTrackBackward, 1},
    LevelRow{12, RaceKind::Classic, Environment::ModernEnvDay, Sky::SkyboxSunny, RouteList::ModernTrackBackward, 2},
    LevelRow{13, RaceKind::OnevsOne, Environment::GreenEnvDay, Sky::SkyboxNight, RouteList::GreenTrackBackward, 1},
    LevelRow{14, RaceKind::Elimination, Environment::GreenEnvDay, Sky::SkyboxSunny, RouteList::GreenTrackBackward, 2},
    LevelRow{15, RaceKind::Classic, Environment::ModernEnvDay, Sky::SkyboxSunny, RouteList::ModernTrackBackward, 3},
    LevelRow{16, RaceKind::Classic, Environment::ModernEnvDay, Sky::SkyboxNight, RouteList::ModernTrackForward, 3},
    LevelRow{17, RaceKind::TimeTrial, Environment::GreenEnvDay, Sky::SkyboxNight, RouteList::GreenTrackBackward, 3},
    LevelRow{18, RaceKind::Classic, Environment::ModernEnvDay, Sky::SkyboxSunny, RouteList::ModernTrackForward, 2},
    LevelRow{19, RaceKind::Classic, Environment::ModernEnvDay, Sky::SkyboxSunny, RouteList::ModernTrackForward, 1},
    LevelRow{20, RaceKind::TimeTrial, Environment::GreenEnvDay, Sky::SkyboxSunny, RouteList::GreenTrackForward, 3},
    LevelRow{21, RaceKind::Elimination, Environment::GreenEnvDay, Sky::SkyboxSunny, RouteList::GreenTrackForward, 2},
    LevelRow{22, RaceKind::OnevsOne, Environment::ModernEnvDay, Sky::SkyboxSunny, RouteList::ModernTrackForward, 0},
    LevelRow{23, RaceKind::Classic, Environment::ModernEnvDay, Sky::SkyboxNight, RouteList::ModernTrackBackward, 3},
    LevelRow{24, RaceKind::Elimination, Environment::GreenEnvDay, Sky::SkyboxNight, RouteList::GreenTrackForward, 1},
    LevelRow{25, RaceKind::OnevsOne, Environment::GreenEnvDay, Sky::SkyboxSunny, RouteList::GreenTrackForward, 0},
    LevelRow{26, RaceKind::Classic, Environment::GreenEnvDay, Sky::SkyboxSunny, RouteList::GreenTrackBackward, 3},
    LevelRow{27, RaceKind::TimeTrial, Environment::ModernEnvDay, Sky::SkyboxSunny, RouteList::ModernTrackBackward, 2},
    LevelRow{28, RaceKind::Classic, Environment::ModernEnvDay, Sky::SkyboxSunny, RouteList::ModernTrackBackward, 1},
    LevelRow{29, RaceKind::Classic, Environment::GreenEnvDay, Sky::SkyboxSunny, RouteList::GreenTrackBackward, 2},
    LevelRow{30, RaceKind::OnevsOne, Environment::ModernEnvDay, Sky::SkyboxSunny, RouteList::ModernTrackBackward, 0},
    LevelRow{31, RaceKind::Classic, Environment::ModernEnvDay, Sky::SkyboxNight, RouteList::ModernTrackForward, 3},
    LevelRow{32, RaceKind::OnevsOne, Environment::GreenEnvDay, Sky::SkyboxNight, RouteList::GreenTrackBackward, 1},
    LevelRow{33, RaceKind::Classic, Environment::GreenEnvDay, Sky::SkyboxSunny, RouteList::GreenTrackBackward, 0},
    LevelRow{34, RaceKind::Elimination, Environment::ModernEnvDay, Sky::SkyboxSunny, RouteList::ModernTrackForward, 2},
    LevelRow{35, RaceKind::OnevsOne, Environment::ModernEnvDay, Sky::SkyboxSunny, RouteList::ModernTrackForward, 1},
    LevelRow{36, RaceKind::TimeTrial, Environment::GreenEnvDay, Sky::SkyboxSunny, RouteList::GreenTrackForward, 0},
    LevelRow{37, RaceKind::Classic, Environment::GreenEnvDay, Sky::SkyboxNight, RouteList::GreenTrackForward, 1},
    LevelRow{38, RaceKind::Elimination, Environment::ModernEnvDay, Sky::SkyboxSunny, RouteList::ModernTrackForward, 0},
    LevelRow{39, RaceKind::Classic, Environment::ModernEnvDay, Sky::SkyboxSunny, RouteList::ModernTrackBackward, 0},
    LevelRow{40, RaceKind::OnevsOne, Environment::GreenEnvDay, Sky::SkyboxNight, RouteList::GreenTrackForward, 2},
    LevelRow{41, RaceKind::Elimination, Environment::GreenEnvDay, Sky::SkyboxSunny, RouteList::GreenTrackForward, 3},
    LevelRow{42, RaceKind::Classic, Environment::ModernEnvDay, Sky::SkyboxSunny, RouteList::ModernTrackBackward, 1},
    LevelRow{43, RaceKind::Classic, Environment::ModernEnvDay, Sky::SkyboxNight, RouteList::ModernTrackBackward, 2},
    LevelRow{44, RaceKind::TimeTrial, Environment::GreenEnvDay, Sky::SkyboxNight, RouteList::GreenTrackBackward, 0},
    LevelRow{45, RaceKind::Classic, Environment::ModernEnvDay, Sky::SkyboxSunny, RouteList::ModernTrackBackward, 3},
    LevelRow{46, RaceKind::Classic, Environment::ModernEnvDay, Sky::SkyboxSunny, RouteList::ModernTrackForward, 0},
    LevelRow{47, RaceKind::TimeTrial, Environment::GreenEnvDay, Sky::SkyboxSunny, RouteList::GreenTrackBackward, 1},
    LevelRow{48, RaceKind::Elimination, Environment::GreenEnvDay, Sky::SkyboxSunny, RouteList::GreenTrackBackward, 2},
    LevelRow{49, RaceKind::OnevsOne, Environment::ModernEnvDay, Sky::SkyboxSunny, RouteList::ModernTrackForward, 1},
    LevelRow{50, RaceKind::Classic, Environment::ModernEnvDay, Sky::SkyboxNight, RouteList::ModernTrackForward, 2},
}};

// Returns the row by value, so a caller may keep or alter its copy without touching the shared
// table.
std::optional<LevelRow> levelRow(int level) {
  // This test has to come before the cast below. Level 0 would otherwise become -1 and then a huge
  // unsigned index, and `operator[]` on the array is not required to check its range. Levels 1 and
  // 50 are the last accepted values at each end and map to indexes 0 and 49.
  if (level < 1 || level > kLevelCount) return std::nullopt;
  return kLevelTable[static_cast<std::size_t>(level - 1)];
}

// Gives TimeTrial for level 9 and an empty optional for level 51, so callers must test the result
// before reading it.
std::optional<RaceKind> raceKindOf(int level) {
  auto row = levelRow(level);
  // The kind is wrapped in an optional explicitly because a plain `RaceKind` and `std::nullopt`
  // share no common type for the conditional operator.
  return row ? std::optional<RaceKind>(row->kind) : std::nullopt;
}

// The returned view points at a string literal, which lives as long as the program, so callers may
// store it without copying.
std::string_view raceKindName(RaceKind k) {
  // Without a `default` label, compilers that check enum switches can warn when a new kind has no
  // case here.
  switch (k) {
    case RaceKind::Classic: return "Classic";
    case RaceKind::TimeTrial: return "TimeTrial";
    case RaceKind::OnevsOne: return "OnevsOne";
    case RaceKind::Elimination: return "Elimination";
  }
  // Reached only by a value that matches no enumerator, such as one cast from an unchecked
  // integer; it keeps the function from ending without a return value.
  return "";
}

// Spells each route exactly as its enumerator, so renaming an enumerator does not change the text
// until the literal is edited too.
std::string_view routeListName(RouteList r) {
  switch (r) {
    case RouteList::ModernTrackForward: return "ModernTrackForward";
    case RouteList::ModernTrackBackward: return "ModernTrackBackward";
    case RouteList::GreenTrackForward: return "GreenTrackForward";
    case RouteList::GreenTrackBackward: return "GreenTrackBackward";
  }
  return "";
}

}  // namespace dr

#pragma once
// Racers are told apart by the tag of the object that enters a trigger. Row 0 is the player,
// rows 1 to 4 the opponents; each row owns a place key and a finishing-time key.
#include <array>
#include <optional>
#include <string_view>

#include "state/keys.h"

namespace dr {

struct RacerRow {
  std::string_view tag;
  std::string_view placeKey;
  std::string_view timeKey;
};

inline constexpr std::array<RacerRow, 5> kRacerRows{{
    {"Player", keys::PlayerPosition, keys::playertime},
    {"AI1", keys::A1Position, keys::a1},
    {"AI2", keys::A2Position, keys::a2},
    {"AI3", keys::A3Position, keys::a3},
    {"AI4", keys::A4Position, keys::a4},
}};

// The row of a tag, or nothing for tags outside the table.
inline std::optional<std::size_t> racerRowOf(std::string_view tag) {
  for (std::size_t r = 0; r < kRacerRows.size(); ++r)
    if (kRacerRows[r].tag == tag) return r;
  return std::nullopt;
}

}  // namespace dr

#pragma once
// The "Race" scene: every level's pieces at once (worlds, routes, opponents, the five player
// vehicles), the race controller that turns them into the stored level, the HUD and panels.
#include "scenes/game_services.h"

namespace dr {

class Scene;

// Names of the scene's objects that tools and tests reach by name.
namespace race_objects {
inline constexpr const char* kController = "RaceController";  // Pause, RaceOutcome
inline constexpr const char* kPlayerVehicles[5] = {"PlayerQuad1", "PlayerQuad2", "PlayerQuad3", "PlayerQuad4",
                                                   "PlayerQuad5"};
inline constexpr const char* kOpponents[4] = {"OppQuad1", "OppQuad2", "OppQuad3", "OppQuad4"};
}  // namespace race_objects

void buildRaceScene(Scene& scene, const GameServices& services);

}  // namespace dr

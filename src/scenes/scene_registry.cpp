/*
 * Checks the screen files before registering anything, so a broken one throws before the engine is
 * given a scene from here; each registered lambda holds `services` by reference and passes it on
 * to its scene's builder.
 */
#include "scenes/scene_registry.h"

#include "engine/engine.h"
#include "scenes/ending_scene.h"
#include "scenes/game_services.h"
#include "scenes/menu_scene.h"
#include "scenes/race_scene.h"
#include "scenes/screens/screen_file.h"
#include "state/scenes.h"

namespace dr {

void registerGameScenes(Engine& engine, const GameServices& services) {
  checkScreenFiles();
  engine.registerScene(std::string(scenes::Menu), [&services](Scene& s) { buildMenuScene(s, services); });
  engine.registerScene(std::string(scenes::Race), [&services](Scene& s) { buildRaceScene(s, services); });
  engine.registerScene(std::string(scenes::Ending), [&services](Scene& s) { buildEndingScene(s, services); });
}

}  // namespace dr

#pragma once
// Registers the game's three scenes under their exact names.
namespace dr {

class Engine;
struct GameServices;

// `services` must outlive the engine's use of the scenes. Throws DataFileError when a screen
// file is broken, before any scene is built.
void registerGameScenes(Engine& engine, const GameServices& services);

}  // namespace dr

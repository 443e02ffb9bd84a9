#pragma once
// Builds the "Menu" scene: the main panel, settings, language choice, garage, level select, quit
// panel, links, promotion button and the ad component, wired as their components expect.
namespace dr {

class Scene;
struct GameServices;

void buildMenuScene(Scene& scene, const GameServices& services);

}  // namespace dr

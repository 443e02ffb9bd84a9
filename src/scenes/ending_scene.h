#pragma once
// Builds the "Ending" scene: loading cover, win and loss banners, the score and standings card,
// the quit panel, the music and the end screen's buttons, wired to endScreen and
// playerStatistics.
namespace dr {

class Scene;
struct GameServices;

void buildEndingScene(Scene& scene, const GameServices& services);

}  // namespace dr

#pragma once
// The game's icon: the orange quad and its rider on the garage stand under a dusk sky, drawn by
// the game's own renderer and cut into a rounded badge with the screens' orange rim. The
// desktop's copies come from exportIcons; the window takes the same once its first frame is up.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dr {

class Engine;
class SceneRenderer;

// The hicolor theme's sizes, and the name the launcher entry and the metainfo use.
inline constexpr std::array<int, 9> kIconSizes{16, 22, 24, 32, 48, 64, 128, 256, 512};
inline constexpr const char* kIconName = "io.github.dustriders.DustRiders";

// size x size RGBA pixels, rows from the top, straight alpha. Needs a current GL 3.3 context.
// The renderer may be the window's: it treats the next scene it draws as a change of scene.
std::vector<uint8_t> renderGameIcon(SceneRenderer& renderer, Engine& engine, int size);

// Writes DIR/hicolor/NxN/apps/<kIconName>.png at every size, drawn on an offscreen GL context
// (no display needed). False, with the reason logged, when GL or a file fails.
bool exportIcons(const std::string& dir);

// Where the build's icons are, beside the asset folder: the build tree's icons/, an install's
// share/icons/.
std::string exportedIconsDir();
// The icon exportIcons wrote into `dir` at `size`, as renderGameIcon gives it; empty when there
// is none of that size.
std::vector<uint8_t> exportedIcon(const std::string& dir, int size);

// Gives the window the icon: the exported one, or drawn on its current context with its
// renderer where there is none (a data folder of its own, the browser).
void setWindowIcon(SDL_Window* window, SceneRenderer& renderer, Engine& engine);

}  // namespace dr

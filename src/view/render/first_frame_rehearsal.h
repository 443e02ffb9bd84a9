#pragma once
// The first frame of the menu draws a handful of looks: a program in a state (blending, depth,
// the target's and the textures' formats). A driver that makes a look's machine code when it is
// first drawn (llvmpipe: 20-40 ms apiece, one after another on the thread that draws) makes the
// first frame of a first start, with its shader cache empty, several times slower than later
// ones. Drawn once each beforehand in contexts of their own on worker threads, the looks are made
// side by side and the driver's shader cache hands them to the window's context. A rehearsal goes
// through the passes' own code, so its state is the frame's, and it draws nothing anyone sees.
#include <glm/glm.hpp>

#include <vector>

#include "view/quality.h"
#include "view/render/ui_pass.h"

namespace dr {

class ShaderLibrary;

enum class FirstFrameLook { LitSurface, Sky, GroundDecal, ToWindow, Ui };

// What the menu's first frame draws at quality `q`, the costliest to make first.
std::vector<FirstFrameLook> firstFrameLooks(const QualitySettings& q);

// Draws `look` once in the current context as a frame of a `drawable`-sized window at `q` draws
// it: offscreen, or where the frame draws to the window, into the current window's back buffer
// with a `window`-sized viewport. Zero draws nothing there, which leaves the driver's code for
// turning triangles into pixels unmade; the game's window takes its drawable, since its first
// frame covers the back buffer afterwards. `atlas` is the UI's glyphs. False when a program it
// needs does not build (logged).
bool rehearse(FirstFrameLook look, const ShaderLibrary& shaders, const QualitySettings& q, glm::ivec2 drawable,
              glm::ivec2 window, const UiAtlasImage& atlas);

}  // namespace dr

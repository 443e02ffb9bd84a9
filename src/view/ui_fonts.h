#pragma once
// The UI's type, rasterised into an atlas of its own: made on a worker thread while the window
// opens (it needs no GL context), then handed to ImGui's context; the UI pass uploads it.
#include <imgui.h>

#include <array>
#include <memory>

#include <glm/glm.hpp>

namespace dr {

struct UiFonts {
  std::unique_ptr<ImFontAtlas> atlas;  // rasterised; outlives the ImGui context it is given to
  std::array<ImFont*, 4> fonts{};      // by TextStyle; null where the font file is missing
  float scale = 0.0f;                  // what the glyphs were rasterised for
};

// The scale the UI starts at for a window of `windowSize` units and `drawableSize` pixels:
// glyphs rasterised for it stay sharp on big windows.
float uiFontScale(glm::ivec2 windowSize, glm::ivec2 drawableSize);
// The atlas at `scale`, its texture data already made; ImGui's own font where none of the
// system's files is found.
UiFonts buildUiFonts(float scale);

}  // namespace dr

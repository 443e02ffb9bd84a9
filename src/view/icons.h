#pragma once
// The game's icons drawn with ImGui's draw list, so they scale with the UI and need no art files.
#include <imgui.h>

#include "engine/ui.h"

namespace dr {

// Draws `icon` filling a square of side `size` centred at `centre`.
void drawIcon(ImDrawList* dl, Icon icon, ImVec2 centre, float size, ImU32 color);

}  // namespace dr

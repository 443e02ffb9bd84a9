#pragma once
// A fault the player must hear of before the game has a window: the desktop's own message box.
#include <string>

namespace dr {

// Shows `text` in an error box titled with the game's name and waits for the player to close it.
// Returns false (the box could not be shown) when there is no desktop to show it on.
bool showErrorBox(const std::string& text);

}  // namespace dr

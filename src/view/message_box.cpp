/*
 * Turns SDL's zero-on-success result into true; no parent window is needed.
 */
#include "view/message_box.h"

#include <SDL.h>

namespace dr {

bool showErrorBox(const std::string& text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Dust Riders", text.c_str(), nullptr) == 0;
}

}  // namespace dr

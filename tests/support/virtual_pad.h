#pragma once
// A game pad that exists only inside this process: SDL's virtual joystick, typed as a game
// controller with every axis and button, so the game's own SDL_GameController path opens it.
#include <SDL.h>

namespace dr::test {

// SDL's joystick index of the new pad, or -1 (SDL_GetError says why). Needs SDL's joystick
// subsystem up.
inline int attachVirtualPad(const char* name) {
  SDL_VirtualJoystickDesc d;
  SDL_zero(d);
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  d.name = name;
  return SDL_JoystickAttachVirtualEx(&d);
}

}  // namespace dr::test

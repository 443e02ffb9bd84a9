#pragma once
// The game reaches SDL only through the view.
#include <SDL.h>

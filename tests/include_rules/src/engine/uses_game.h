#pragma once
// The engine knows nothing of the game.
#include "race/pause.h"

#pragma once
// Nothing includes the app.
#include "engine/engine.h"
#include "app/options.h"

#pragma once
// The game process: opens the saved game and the outside-world services, registers the three
// scenes and runs the frame loop, windowed or headless, as the command line asks.
#include <string>
#include <vector>

namespace dr {

// Returns the process exit code: 0 success, 1 a fault at run time, 2 a bad command line.
int runGame(const std::vector<std::string>& args);

}  // namespace dr

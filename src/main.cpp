/*
 * Passes the command-line arguments, without the program name, to dr::runGame and returns its
 * result.
 */
#include <string>
#include <vector>

#include "app/game_app.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return dr::runGame(args);
}

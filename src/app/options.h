#pragma once
// The command line of dustriders. Parsing never clamps: a value out of range or of the wrong
// form is an error naming the bad word.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs.h"

namespace dr {

struct Options {
  bool headless = false;
  float dtS = 1.0f / 60.0f;
  std::string dataDir;  // empty: the default folder
  std::string scene = "Menu";
  std::vector<std::pair<std::string, PrefValue>> sets;
  std::optional<uint64_t> frames;
  std::optional<double> seconds;
  std::optional<std::string> untilScene;
  std::optional<std::string> scriptPath;
  bool dumpPrefs = false;
  std::optional<std::string> listObjects;
  uint64_t seed = 1;
  std::optional<int32_t> race;
  std::optional<int32_t> vehicle;
  bool autopilot = false;
  bool report = false;
  bool progress = false;
  std::optional<std::string> promoUrl;
  bool offline = false;
  std::optional<std::string> screenshot;
  std::optional<std::string> telemetry;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool bench = false;
  bool balance = false;
  int runs = 3;
  bool verbose = false;
  bool help = false;
  bool version = false;
  std::optional<std::string> exportIcon;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is good
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string helpText();

}  // namespace dr

// Whatever bytes lie where the saved game should be, the game starts: the store is read as a
// saved game, moved aside for a fresh one, or (bytes SQLite will not open for writing for a
// reason it does not blame on the file) kept in memory with one message saying so.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.h"
#include "engine/prefs.h"
#include "platform/store_open.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const fs::path dir = fs::temp_directory_path() / ("dr_fuzz_store_" + std::to_string(::getpid()));
  static bool quiet = (dr::Log::setSink([](dr::LogLevel, std::string_view) {}), true);
  (void)quiet;
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "prefs.sqlite", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                              static_cast<std::streamsize>(size));
  auto opened = dr::openStore(dir.string());
  if (!opened.backend) {
    if (opened.message.empty()) std::abort();  // a run in memory must say why
    dr::Prefs prefs;
    prefs.keepInMemory(std::move(opened.stored));
    prefs.setInt("coins", prefs.getInt("coins") + 1);
    if (!prefs.flush()) std::abort();
    return 0;
  }
  dr::Prefs prefs(std::move(opened.backend));
  prefs.setInt("coins", prefs.getInt("coins") + 1);
  if (!prefs.flush()) std::abort();
  return 0;
}

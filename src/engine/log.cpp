#include "engine/log.h"

#include <mutex>

namespace dr {
namespace {
std::mutex gMutex;
FILE* gFile = nullptr;
bool gVerbose = false;
Log::Sink gSink;

const char* levelName(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::openFile(const std::string& path) {
  std::lock_guard lock(gMutex);
  if (gFile) std::fclose(gFile);
  gFile = std::fopen(path.c_str(), "a");
  if (!gFile) std::fprintf(stderr, "error: cannot open log file %s; logging to stderr only\n", path.c_str());
}

void Log::closeFile() {
  std::lock_guard lock(gMutex);
  if (gFile) std::fclose(gFile);
  gFile = nullptr;
}

void Log::setVerbose(bool on) { gVerbose = on; }

void Log::setSink(Sink sink) {
  std::lock_guard lock(gMutex);
  gSink = std::move(sink);
}

void Log::write(LogLevel level, std::string_view line) {
  std::lock_guard lock(gMutex);
  if (level != LogLevel::Debug || gVerbose)
    std::fprintf(stderr, "%s: %.*s\n", levelName(level), static_cast<int>(line.size()), line.data());
  if (gFile) {
    std::fprintf(gFile, "%s: %.*s\n", levelName(level), static_cast<int>(line.size()), line.data());
    std::fflush(gFile);
  }
  if (gSink) gSink(level, line);
}

}  // namespace dr

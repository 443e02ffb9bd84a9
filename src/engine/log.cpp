#include "engine/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace dr {
namespace {
std::mutex gMutex;
FILE* gFile = nullptr;
std::string gPath;
long gFileBytes = 0;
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

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// `line` with every control character as \xNN; `line` itself when it holds none, so the usual
// line costs a scan and nothing more.
std::string_view escaped(std::string_view line, std::string& scratch) {
  std::size_t i = 0;
  while (i < line.size() && !isControl(static_cast<unsigned char>(line[i]))) ++i;
  if (i == line.size()) return line;
  scratch.assign(line.substr(0, i));
  for (; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (isControl(c)) scratch += fmt::format("\\x{:02x}", c);
    else scratch += static_cast<char>(c);
  }
  return scratch;
}

// Appends to `path` and never through a symbolic link, a FIFO or a device planted there.
FILE* openAppend(const std::string& path, std::string& why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = std::strerror(errno);
    return nullptr;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a plain file";
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, O_APPEND);  // blocking again; only the open had to not wait
  FILE* f = ::fdopen(fd, "a");
  if (!f) {
    why = std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  gFileBytes = static_cast<long>(st.st_size);
  return f;
}

// Called with the lock held. The old file becomes "<path>.1"; rename replaces a link there
// rather than following it.
void rotate() {
  std::fclose(gFile);
  gFile = nullptr;
  ::rename(gPath.c_str(), (gPath + ".1").c_str());
  std::string why;
  gFile = openAppend(gPath, why);
  if (!gFile)
    std::fprintf(stderr, "error: cannot start a new log file %s (%s); logging to stderr only\n", gPath.c_str(),
                 why.c_str());
}
}  // namespace

void Log::openFile(const std::string& path) {
  std::lock_guard lock(gMutex);
  if (gFile) std::fclose(gFile);
  gPath = path;
  std::string why;
  gFile = openAppend(path, why);
  if (!gFile) {
    std::string scratch;
    const std::string_view shown = escaped(path, scratch);
    std::fprintf(stderr, "error: cannot open log file %.*s (%s); logging to stderr only\n",
                 static_cast<int>(shown.size()), shown.data(), why.c_str());
    return;
  }
  if (gFileBytes >= kMaxFileBytes) rotate();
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

void Log::write(LogLevel level, std::string_view raw) {
  std::string scratch;
  const std::string_view line = escaped(raw, scratch);
  std::lock_guard lock(gMutex);
  if (level != LogLevel::Debug || gVerbose)
    std::fprintf(stderr, "%s: %.*s\n", levelName(level), static_cast<int>(line.size()), line.data());
  if (gFile) {
    const int n = std::fprintf(gFile, "%s: %.*s\n", levelName(level), static_cast<int>(line.size()), line.data());
    std::fflush(gFile);
    if (n > 0) gFileBytes += n;
    if (gFileBytes >= kMaxFileBytes) rotate();
  }
  if (gSink) gSink(level, line);
}

}  // namespace dr

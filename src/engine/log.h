#pragma once
// Error and debug lines of the game and the engine. Lines go to stderr and, once a data folder
// is known, to "dustriders.log" in it. Tests can capture lines to check messages.
//
// Lines carry outside text (paths, addresses, answers from the network), so every control
// character in a line is written as an escape: one call is one line, whatever it holds. The
// file is opened without following a link planted in its place, and is kept bounded: past
// kMaxFileBytes it becomes "dustriders.log.1" (replacing the one before) and a new file begins.
#include <fmt/format.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace dr {

enum class LogLevel { Debug, Info, Error };

class Log {
public:
  using Sink = std::function<void(LogLevel, std::string_view)>;
  static constexpr long kMaxFileBytes = 1 << 20;

  // Opens (appends to) the log file; a failure is reported on stderr once and logging goes on.
  static void openFile(const std::string& path);
  static void closeFile();
  // Debug lines are off on stderr unless verbose; they always reach the file and the sink.
  static void setVerbose(bool on);
  // Replaces the capture sink (tests); an empty function removes it.
  static void setSink(Sink sink);

  static void write(LogLevel level, std::string_view line);

  template <class... A> static void debug(fmt::format_string<A...> f, A&&... a) {
    write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A> static void info(fmt::format_string<A...> f, A&&... a) {
    write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A> static void error(fmt::format_string<A...> f, A&&... a) {
    write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
  }
};

}  // namespace dr

// The log file: never written through a link planted in its place, bounded in size, and one
// line per call whatever control characters the outside text carries.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"

namespace dr {
namespace {

namespace fs = std::filesystem;

// A new folder for one test. Its destructor also closes the log, which covers a test that a failed
// ASSERT ends before its own closeFile().
struct LogDir {
  fs::path path;
  LogDir() {
    char tmpl[] = "/tmp/dr_log_XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~LogDir() {
    Log::closeFile();
    fs::remove_all(path);
  }
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(LogFile, ControlCharactersInOutsideTextAreEscapedSoOneCallIsOneLine) {
  struct Case {
    std::string text;
    std::string written;
  };
  // A control byte becomes a literal backslash, an x and two hex digits: a newline, byte 0x0a, is
  // written as the four characters \x0a. Bytes from 0x80 up stay, so the two-byte é (c3 a9) comes
  // through whole.
  const Case cases[] = {
      {"promotion: https://a.example/\nerror: forged", "promotion: https://a.example/\\x0aerror: forged"},
      {"data folder /tmp/a\rb", "data folder /tmp/a\\x0db"},
      {"bell\a escape\x1b[2J del\x7f tab\t", "bell\\x07 escape\\x1b[2J del\\x7f tab\\x09"},
      {"plain text, caf\xc3\xa9 stays", "plain text, caf\xc3\xa9 stays"},
  };
  LogDir d;
  Log::openFile((d.path / "dustriders.log").string());
  std::vector<std::string> sunk;
  // The sink holds a reference to sunk, so it is taken out again before sunk goes. It gets the
  // text without the "debug: " that starts the line in the file.
  Log::setSink([&](LogLevel, std::string_view line) { sunk.emplace_back(line); });
  for (const auto& c : cases) Log::debug("{}", c.text);
  Log::setSink({});
  Log::closeFile();
  std::string expected;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    expected += "debug: " + cases[i].written + "\n";
    EXPECT_EQ(sunk[i], cases[i].written);
  }
  EXPECT_EQ(slurp(d.path / "dustriders.log"), expected);
}

TEST(LogFile, ALinkOrAFifoInThePlaceOfTheLogIsNeverWrittenThrough) {
  LogDir d;
  const fs::path target = d.path / "elsewhere";
  const fs::path log = d.path / "dustriders.log";
  std::ofstream(target) << "keep\n";
  fs::create_symlink(target, log);
  Log::openFile(log.string());
  Log::debug("must not land in the link's target");
  Log::closeFile();
  EXPECT_EQ(slurp(target), "keep\n");

  fs::remove(log);
  ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
  Log::openFile(log.string());  // would block forever on a FIFO nobody reads
  Log::debug("nowhere");
  Log::closeFile();
  EXPECT_TRUE(fs::is_fifo(log));
}

TEST(LogFile, PastItsBoundTheLogBecomesTheOldOneAndANewFileBegins) {
  LogDir d;
  const fs::path log = d.path / "dustriders.log";
  const fs::path old = d.path / "dustriders.log.1";
  Log::openFile(log.string());
  const std::string line(1000, 'x');
  // A line takes 7 + 1000 + 1 = 1008 bytes in the file, so this writes about three times the
  // bound. One old and one current file cannot hold that much, so the log has to roll over more
  // than once.
  const long lines = 3 * Log::kMaxFileBytes / 1000;
  for (long i = 0; i < lines; ++i) Log::debug("{}", line);
  Log::debug("last");
  Log::closeFile();
  ASSERT_TRUE(fs::exists(old));
  EXPECT_LE(fs::file_size(log), static_cast<uintmax_t>(Log::kMaxFileBytes));
  // The line that crosses the bound may still land in the old file, hence room for one more line
  // of 1008 bytes.
  EXPECT_LE(fs::file_size(old), static_cast<uintmax_t>(Log::kMaxFileBytes) + 1100);
  EXPECT_TRUE(slurp(log).ends_with("debug: last\n"));
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(d.path)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names.size(), 2u) << "one old file, never more";

  // A log already past its bound when the game starts is moved aside at once.
  Log::openFile(log.string());
  Log::closeFile();
  // The file still holds the lines from above, so a full bound of bytes more puts it past the
  // bound and not just at it.
  std::ofstream(log, std::ios::app) << std::string(Log::kMaxFileBytes, 'y');
  Log::openFile(log.string());
  Log::debug("fresh");
  Log::closeFile();
  EXPECT_EQ(slurp(log), "debug: fresh\n");
}

}  // namespace
}  // namespace dr

#include "platform/url_opener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/log.h"

namespace dr {
namespace {

using namespace std::chrono_literals;

struct AddressCase {
  std::string url;
  bool safe;
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.url); }

class UrlValidationTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(UrlValidationTest, AcceptsOnlyPlainWebAddresses) {
  EXPECT_EQ(isSafeWebAddress(GetParam().url), GetParam().safe) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    UrlAddresses, UrlValidationTest,
    ::testing::Values(
        AddressCase{"https://example.com", true},
        AddressCase{"http://example.com/path/to?q=1&r=two#frag", true},
        AddressCase{"HTTPS://Example.COM/", true},
        AddressCase{"https://play.google.com/store/apps/details?id=com.dust.riders", true},
        AddressCase{"http://127.0.0.1:8080/x", true},
        AddressCase{"http://[::1]:8080/", true},
        AddressCase{"https://example.com?x=1", true},
        AddressCase{"https://example.com#top", true},
        AddressCase{"https://a-b.example.co.uk/%20x", true},
        AddressCase{"https://social.example/@dust", true},  // '@' after the host is only a path
        AddressCase{"https://example.com/?a=$(id);b='x'|c", true},  // harmless without a shell
        AddressCase{"", false},
        AddressCase{"example.com", false},
        AddressCase{"ftp://example.com/", false},
        AddressCase{"file:///etc/passwd", false},
        AddressCase{"javascript:alert(1)", false},
        AddressCase{"market://details?id=com.dust.riders", false},
        AddressCase{"https:example.com", false},
        AddressCase{"http:/example.com", false},
        AddressCase{"https://", false},
        AddressCase{"https:///path", false},
        AddressCase{"https://?q", false},
        AddressCase{"https://user@example.com/", false},
        AddressCase{"https://user:pw@example.com/", false},
        AddressCase{"https://store.example.com@evil.example/", false},
        AddressCase{"https://evil.example\\@store.example.com/", false},
        AddressCase{"https://exa mple.com/", false},
        AddressCase{"https://example.com/a b", false},
        AddressCase{" https://example.com/", false},
        AddressCase{"-https://example.com/", false},
        AddressCase{"https://example.com/\n--help", false},
        AddressCase{"https://example.com/\t", false},
        AddressCase{"https://example.com/\x7f", false},
        AddressCase{std::string("https://example.com/\0x", 22), false},
        AddressCase{"https://ex\xc3\xa4mple.com/", false},
        AddressCase{"https://example.com:0/", false},
        AddressCase{"https://example.com:99999/", false},
        AddressCase{"https://example.com:/", false},
        AddressCase{"https://example.com:http/", false},
        AddressCase{"https://.example.com/", false},
        AddressCase{"https://exa..mple.com/", false},
        AddressCase{"https://[zz]/", false},
        AddressCase{"https://[::1/", false},
        AddressCase{"https://example.com/" + std::string(3000, 'a'), false}));

// Lines logged while alive.
class LogCapture {
public:
  LogCapture() {
    Log::setSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
  }
  ~LogCapture() { Log::setSink({}); }
  std::vector<std::string> errors;
};

TEST(UrlOpener, RecordingOpenerKeepsSafeAddressesAndReportsEachRefusal) {
  LogCapture log;
  RecordingUrlOpener opener;
  opener.open("https://example.com/a");
  opener.open("javascript:alert(1)");
  opener.open("https://user@example.com/\x1b[2J");
  opener.open("http://example.com/b");
  EXPECT_EQ(opener.opened(), (std::vector<std::string>{"https://example.com/a", "http://example.com/b"}));
  EXPECT_EQ(opener.refused().size(), 2u);
  ASSERT_EQ(log.errors.size(), 2u);
  EXPECT_NE(log.errors[0].find("javascript:alert(1)"), std::string::npos);
  // A hostile address cannot put raw control bytes into the log.
  EXPECT_EQ(log.errors[1].find('\x1b'), std::string::npos);
  EXPECT_NE(log.errors[1].find("\\x1b"), std::string::npos);
}

// A stand-in for xdg-open that writes down how many arguments it got and what they were, and
// whether descriptor `watchFd` of ours reached it.
class FakeOpener {
public:
  explicit FakeOpener(int watchFd = -1) {
    dir_ = std::filesystem::temp_directory_path() /
           ("dr_url_opener_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    std::filesystem::create_directories(dir_);
    script_ = (dir_ / "fake-open").string();
    out_ = (dir_ / "args").string();
    std::ofstream script(script_);
    script << "#!/bin/sh\n";
    if (watchFd >= 0) script << "if [ -e /proc/$$/fd/" << watchFd << " ]; then fd=inherited; else fd=closed; fi\n";
    script << "{ echo \"$#\"; printf '%s\\n' \"$@\"; echo \"$fd\"; } > '" << out_ << ".tmp'\n"
           << "mv '" << out_ << ".tmp' '" << out_ << "'\n";
    script.close();
    ::chmod(script_.c_str(), 0755);
  }
  ~FakeOpener() { std::filesystem::remove_all(dir_); }

  const std::string& program() const { return script_; }
  // What the stand-in wrote, once it has run ("" if it never did within the bound).
  std::string waitForArgs(std::chrono::milliseconds bound = 10s) const {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!std::filesystem::exists(out_)) {
      if (std::chrono::steady_clock::now() > end) return "";
      std::this_thread::sleep_for(5ms);
    }
    std::ifstream in(out_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool ran() const { return std::filesystem::exists(out_); }

private:
  static inline int counter_ = 0;
  std::filesystem::path dir_;
  std::string script_;
  std::string out_;
};

bool reapAll(XdgUrlOpener& opener) {
  for (int i = 0; i < 2000 && opener.runningChildren() > 0; ++i) {
    std::this_thread::sleep_for(5ms);
    opener.reapFinished();
  }
  return opener.runningChildren() == 0;
}

TEST(UrlOpener, XdgOpenerPassesTheAddressAsOneArgumentWithoutAShell) {
  FakeOpener fake;
  XdgUrlOpener opener(fake.program());
  const std::string url = "https://example.com/?a=$(id);b='x'|c&d=`id`";
  opener.open(url);
  EXPECT_EQ(fake.waitForArgs(), "1\n" + url + "\n\n");
  EXPECT_TRUE(reapAll(opener));
}

TEST(UrlOpener, XdgOpenerKeepsTheGamesFilesFromTheBrowser) {
  // Like the saved game's file: opened without close-on-exec.
  const int fd = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 3);
  FakeOpener fake(fd);
  XdgUrlOpener opener(fake.program());
  opener.open("https://example.com/");
  EXPECT_EQ(fake.waitForArgs(), "1\nhttps://example.com/\nclosed\n");
  EXPECT_TRUE(reapAll(opener));
  ::close(fd);
}

TEST(UrlOpener, XdgOpenerIgnoresUnsafeAddresses) {
  LogCapture log;
  FakeOpener fake;
  XdgUrlOpener opener(fake.program());
  opener.open("file:///etc/passwd");
  opener.open("https://example.com/ --help");
  EXPECT_EQ(opener.runningChildren(), 0u);
  EXPECT_EQ(log.errors.size(), 2u);
  // A safe address afterwards still goes through, so the stand-in would have shown a launch.
  opener.open("https://example.com/");
  EXPECT_EQ(fake.waitForArgs(), "1\nhttps://example.com/\n\n");
  EXPECT_TRUE(reapAll(opener));
}

TEST(UrlOpener, MissingOpenerProgramIsReportedAndReaped) {
  LogCapture log;
  XdgUrlOpener opener("/nonexistent/dr-no-such-opener");
  opener.open("https://example.com/");
  ASSERT_TRUE(reapAll(opener));
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("127"), std::string::npos);
}

}  // namespace
}  // namespace dr

/*
 * Tests which web addresses pass the check and how an accepted one reaches an external program. A
 * parameter table feeds single addresses to safeWebAddress and compares the escaped or refused
 * result. The later tests send addresses through a recording opener and through XdgUrlOpener,
 * which is pointed at a generated shell script that writes down its arguments. Errors are
 * collected through the log sink, so a LogCapture has to exist before the call whose errors are
 * counted. Tests that launch the script wait for its output first and then reap the child.
 */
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

// `handed` is what the opener gets; empty when the address is refused.
struct AddressCase {
  std::string url;
  std::string handed;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. PrintToString
// escapes control bytes, so the rows with a newline or a NUL stay readable.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.url); }

class UrlValidationTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(UrlValidationTest, AcceptsOnlyPlainWebAddressesInTheFormRfc3986Allows) {
  EXPECT_EQ(safeWebAddress(GetParam().url).value_or(""), GetParam().handed) << GetParam().url;
}

// A row whose address must come back byte for byte, including the letter case of scheme and host.
AddressCase same(std::string url) { return {url, url}; }
AddressCase refused(std::string url) { return {std::move(url), ""}; }

// The NUL row gives its length because a plain literal would end at the NUL: 20 bytes of address,
// then the NUL and the x, make 22. In the percent row %41 is a complete escape and stays, while a
// % without two hex digits after it becomes %25, so %4 turns into %254. The first # starts the
// fragment and stays; a second one is escaped.
INSTANTIATE_TEST_SUITE_P(
    UrlAddresses, UrlValidationTest,
    ::testing::Values(
        same("https://example.com"),
        same("http://example.com/path/to?q=1&r=two#frag"),
        same("HTTPS://Example.COM/"),
        same("https://play.google.com/store/apps/details?id=com.dust.riders"),
        same("http://127.0.0.1:8080/x"),
        same("http://[::1]:8080/"),
        same("https://example.com?x=1"),
        same("https://example.com#top"),
        same("https://a-b.example.co.uk/%20x"),
        same("https://social.example/@dust"),  // '@' after the host is only a path
        AddressCase{"https://example.com/?a=$(id);b='x'|c", "https://example.com/?a=$(id);b='x'%7Cc"},  // harmless without a shell
        refused(""),
        refused("example.com"),
        refused("ftp://example.com/"),
        refused("file:///etc/passwd"),
        refused("javascript:alert(1)"),
        refused("market://details?id=com.dust.riders"),
        refused("https:example.com"),
        refused("http:/example.com"),
        refused("https://"),
        refused("https:///path"),
        refused("https://?q"),
        refused("https://user@example.com/"),
        refused("https://user:pw@example.com/"),
        refused("https://store.example.com@evil.example/"),
        refused("https://evil.example\\@store.example.com/"),
        refused("https://exa mple.com/"),
        AddressCase{"https://example.com/a b", "https://example.com/a%20b"},
        refused(" https://example.com/"),
        refused("-https://example.com/"),
        AddressCase{"https://example.com/\n--help", "https://example.com/%0A--help"},
        AddressCase{"https://example.com/\t", "https://example.com/%09"},
        AddressCase{"https://example.com/\x7f", "https://example.com/%7F"},
        AddressCase{std::string("https://example.com/\0x", 22), "https://example.com/%00x"},
        refused("https://ex\xc3\xa4mple.com/"),
        refused("https://example.com:0/"),
        refused("https://example.com:99999/"),
        refused("https://example.com:/"),
        refused("https://example.com:http/"),
        refused("https://.example.com/"),
        refused("https://exa..mple.com/"),
        refused("https://[zz]/"),
        refused("https://[::1/"),
        refused("https://example.com/" + std::string(3000, 'a')),
        // What RFC 3986 does not allow after the host is escaped; what it allows stays.
        AddressCase{"https://example.com/`id`<b>\"q\"", "https://example.com/%60id%60%3Cb%3E%22q%22"},
        AddressCase{"https://example.com/{a}|^[b]\\c", "https://example.com/%7Ba%7D%7C%5E%5Bb%5D%5Cc"},
        AddressCase{"https://example.com/caf\xc3\xa9", "https://example.com/caf%C3%A9"},
        AddressCase{"https://example.com/100%/%41%4", "https://example.com/100%25/%41%254"},
        AddressCase{"https://example.com/a#b#c", "https://example.com/a#b%23c"},
        AddressCase{"https://example.com?x=1 2#top 3", "https://example.com?x=1%202#top%203"},
        same("https://example.com/-._~!$&'()*+,;=:@/?q=/?"),
        refused("https://exa`mple.com/"),
        refused("https://<example>.com/")));



// Lines logged while alive.
class LogCapture {
public:
  // The sink holds `this`, so the object must not be copied or moved while it is installed. The
  // line is copied into a string because the view need not outlive the call.
  LogCapture() {
    Log::setSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
  }
  // Runs before `errors` is destroyed, so the sink cannot write into a dead vector. It installs an
  // empty sink, not the previous one, so captures do not nest.
  ~LogCapture() { Log::setSink({}); }
  std::vector<std::string> errors;
};

TEST(UrlOpener, RecordingOpenerKeepsSafeAddressesAndReportsEachRefusal) {
  LogCapture log;
  RecordingUrlOpener opener;
  opener.open("https://example.com/a");
  opener.open("javascript:alert(1)");
  // The user part alone gets this refused; the escape byte comes along to test how the refusal is
  // logged.
  opener.open("https://user@example.com/\x1b[2J");
  opener.open("http://example.com/b");
  EXPECT_EQ(opener.opened(), (std::vector<std::string>{"https://example.com/a", "http://example.com/b"}));
  EXPECT_EQ(opener.refused().size(), 2u);
  // Stops the test on a mismatch, because the next lines index into `errors`.
  ASSERT_EQ(log.errors.size(), 2u);
  EXPECT_NE(log.errors[0].find("javascript:alert(1)"), std::string::npos);
  // A hostile address cannot put raw control bytes into the log.
  EXPECT_EQ(log.errors[1].find('\x1b'), std::string::npos);
  // The byte must still be visible in the log, spelled out as the four characters \x1b.
  EXPECT_NE(log.errors[1].find("\\x1b"), std::string::npos);
}

// A stand-in for xdg-open that writes down how many arguments it got and what they were, and
// whether descriptor `watchFd` of ours reached it.
class FakeOpener {
public:
  // With the default -1 the descriptor check is left out of the script and `$fd` expands to
  // nothing, so the output ends in an empty line.
  explicit FakeOpener(int watchFd = -1) {
    // The process id separates test processes running in parallel, and the counter separates
    // instances within one process.
    dir_ = std::filesystem::temp_directory_path() /
           ("dr_url_opener_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    std::filesystem::create_directories(dir_);
    script_ = (dir_ / "fake-open").string();
    out_ = (dir_ / "args").string();
    std::ofstream script(script_);
    script << "#!/bin/sh\n";
    // `$$` is the process id of the shell running the script, so this looks through /proc at the
    // descriptors it was started with.
    if (watchFd >= 0) script << "if [ -e /proc/$$/fd/" << watchFd << " ]; then fd=inherited; else fd=closed; fi\n";
    // Writes the argument count, then the arguments one per line, then the descriptor verdict. The
    // text goes to a .tmp name and is renamed when complete, because waitForArgs polls for
    // existence and could otherwise read half a file.
    script << "{ echo \"$#\"; printf '%s\\n' \"$@\"; echo \"$fd\"; } > '" << out_ << ".tmp'\n"
           << "mv '" << out_ << ".tmp' '" << out_ << "'\n";
    // Closing flushes the text and gives up the write handle; Linux can refuse to execute a file
    // that is still open for writing.
    script.close();
    ::chmod(script_.c_str(), 0755);
  }
  ~FakeOpener() { std::filesystem::remove_all(dir_); }

  const std::string& program() const { return script_; }
  // What the stand-in wrote, once it has run ("" if it never did within the bound).
  std::string waitForArgs(std::chrono::milliseconds bound = 10s) const {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!std::filesystem::exists(out_)) {
      // A real run writes at least the count line, so an empty string cannot be mistaken for one.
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

// Polls up to 2000 times with 5 ms pauses, so a child that hangs makes this return false after
// roughly ten seconds instead of blocking the test run.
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
  opener.open("https://example.com/?a=$(id);b='x'|c&d=`id` --help");
  // The count of 1 shows that neither the space nor the quotes split the address. The pipe, the
  // backquotes and the space arrive escaped, while $(id) arrives as plain text, which a shell
  // would have replaced.
  EXPECT_EQ(fake.waitForArgs(), "1\nhttps://example.com/?a=$(id);b='x'%7Cc&d=%60id%60%20--help\n\n");
  EXPECT_TRUE(reapAll(opener));
}

TEST(UrlOpener, XdgOpenerKeepsTheGamesFilesFromTheBrowser) {
  // Like the saved game's file: opened without close-on-exec.
  const int fd = ::open("/dev/null", O_RDONLY);
  // Numbers 0 to 2 are the standard streams, which a child normally has open, so watching one of
  // them would prove nothing.
  ASSERT_GE(fd, 3);
  FakeOpener fake(fd);
  XdgUrlOpener opener(fake.program());
  opener.open("https://example.com/");
  // The descriptor is still open in this process, so `closed` means that it was shut on the way to
  // the child.
  EXPECT_EQ(fake.waitForArgs(), "1\nhttps://example.com/\nclosed\n");
  EXPECT_TRUE(reapAll(opener));
  ::close(fd);
}

TEST(UrlOpener, XdgOpenerIgnoresUnsafeAddresses) {
  LogCapture log;
  FakeOpener fake;
  XdgUrlOpener opener(fake.program());
  opener.open("file:///etc/passwd");
  opener.open("https://user@example.com/ --help");
  // Checked before the valid address below, which does start a child.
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
  // Reaping comes first, so that an error noted when the child is collected is already in the log.
  ASSERT_TRUE(reapAll(opener));
  ASSERT_EQ(log.errors.size(), 1u);
  // By shell convention 127 is the exit status for a command that was not found.
  EXPECT_NE(log.errors[0].find("127"), std::string::npos);
}

}  // namespace
}  // namespace dr

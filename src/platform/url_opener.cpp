#include "platform/url_opener.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/log.h"
#include "platform/web/libc_gaps.h"

namespace dr {
namespace {

constexpr std::size_t kMaxAddressLength = 2048;

bool isAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool isValidPort(std::string_view port) {
  if (port.empty() || port.size() > 5) return false;
  unsigned value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value >= 1 && value <= 65535;
}

bool isValidHostName(std::string_view host) {
  if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-') return false;
  for (char c : host) {
    if (!isAsciiAlnum(c) && c != '-' && c != '.' && c != '_') return false;
  }
  return host.find("..") == std::string_view::npos;
}

bool isValidAuthority(std::string_view authority) {
  if (authority.empty()) return false;
  std::string_view host = authority;
  std::string_view port;
  bool hasPort = false;
  if (authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos || close < 3) return false;
    for (char c : authority.substr(1, close - 1)) {
      if (!isHexDigit(c) && c != ':' && c != '.') return false;
    }
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      hasPort = true;
      port = rest.substr(1);
    }
  } else {
    const auto colon = authority.find(':');
    if (colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
      hasPort = true;
    }
    if (!isValidHostName(host)) return false;
  }
  return !hasPort || isValidPort(port);
}

// Shown in the log without letting a hostile address forge or garble log lines.
std::string printable(std::string_view url) {
  constexpr std::size_t kShown = 200;
  std::string out;
  for (std::size_t i = 0; i < url.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      out += fmt::format("\\x{:02x}", c);
    }
  }
  if (url.size() > kShown) out += "...";
  return out;
}

std::optional<std::string> checkOrReport(const std::string& url) {
  auto handed = safeWebAddress(url);
  if (!handed) Log::error("refusing to open \"{}\": not a plain http or https address", printable(url));
  return handed;
}

// What RFC 3986 allows as itself in a path, query or fragment: unreserved, sub-delims, ':', '@',
// '/', '?'. '#' is allowed once, where the fragment starts; '%' only as the start of an escape.
bool allowedAfterAuthority(char c) {
  return isAsciiAlnum(c) || std::string_view("-._~!$&'()*+,;=:@/?").find(c) != std::string_view::npos;
}

}  // namespace

std::optional<std::string> safeWebAddress(std::string_view url) {
  if (url.size() > kMaxAddressLength) return std::nullopt;
  std::size_t schemeLength = 0;
  if (startsWithNoCase(url, "http://")) {
    schemeLength = 7;
  } else if (startsWithNoCase(url, "https://")) {
    schemeLength = 8;
  } else {
    return std::nullopt;
  }
  const std::string_view rest = url.substr(schemeLength);
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // '@' anywhere in the authority means user-info: "https://store.example@evil.example/".
  if (authority.find('@') != std::string_view::npos || !isValidAuthority(authority)) return std::nullopt;

  std::string out(url.substr(0, schemeLength + authority.size()));
  bool inFragment = false;
  const std::string_view tail = rest.substr(authority.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    const char c = tail[i];
    const bool escape = c == '%' && i + 2 < tail.size() && isHexDigit(tail[i + 1]) && isHexDigit(tail[i + 2]);
    if (allowedAfterAuthority(c) || escape || (c == '#' && !inFragment)) {
      inFragment = inFragment || c == '#';
      out += c;
    } else {
      out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return out;
}

XdgUrlOpener::XdgUrlOpener(std::string program) : program_(std::move(program)) {}

XdgUrlOpener::~XdgUrlOpener() {
  // A browser kept open by xdg-open must not hold up the game's exit; what is still running
  // when we go is left to init.
  reapFinished();
}

void XdgUrlOpener::open(const std::string& url) {
  reapFinished();
  const auto handed = checkOrReport(url);
  if (!handed) return;

  // Everything the child needs is made before fork: after it, in a process with other threads,
  // the child may only make async-signal-safe calls. It puts the signals back to their defaults
  // (so neither the game's SIGTERM handler, which writes the saved game, nor an ignored SIGPIPE
  // reaches the browser), closes inherited descriptors (the saved game's file, sockets) and
  // execs. Signals stay blocked across fork so that no handler of ours runs in the child.
  std::string program = program_;
  std::string argument = *handed;
  char* argv[] = {program.data(), argument.data(), nullptr};

  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  const pid_t pid = fork();
  if (pid == 0) {
    struct sigaction dflt = {};
    dflt.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dflt, nullptr);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    close_range(3, ~0U, 0);
    execvp(argv[0], argv);
    _exit(127);
  }
  const int forkErrno = errno;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (pid < 0) {
    Log::error("cannot open \"{}\": fork failed: {}", printable(url), std::strerror(forkErrno));
    return;
  }
  children_.push_back(pid);
}

void XdgUrlOpener::reapFinished() {
  std::erase_if(children_, [this](pid_t pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == 0) return false;  // still running
    if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 127) {
      Log::error("the web address opener \"{}\" could not be started (exit status 127)", program_);
    }
    return true;  // finished, or no longer ours to wait for
  });
}

void RecordingUrlOpener::open(const std::string& url) {
  if (auto handed = checkOrReport(url)) {
    opened_.push_back(std::move(*handed));
  } else {
    refused_.push_back(url);
  }
}

}  // namespace dr

#pragma once
// Hands web and store addresses to whatever shows them. Addresses come from the network (the
// promotion record) as well as from our own settings, so every opener checks them first: only a
// plain http or https address gets through, in the form RFC 3986 allows; anything else is
// logged as an error and ignored.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace dr {

// The address as it is handed over, or nothing when it is refused. Accepted: http:// or https://
// (any letter case), then a host (name, dotted IPv4 or [IPv6]) with an optional numeric port,
// then an optional path, query and fragment; no user-info ('@' before the host), at most 2048
// bytes. Every byte of the path, query and fragment that RFC 3986 does not allow there (spaces,
// control characters, quotes, backticks, '<', '>', a '%' that starts no escape, non-ASCII
// bytes) is percent-encoded, so what the opener gets means nothing to a shell or a parser that
// reads the address loosely.
std::optional<std::string> safeWebAddress(std::string_view url);
// safeWebAddress, with a refusal logged as an error.
std::optional<std::string> webAddressToOpen(const std::string& url);
// An address as the log shows it: a hostile one can neither forge nor garble log lines.
std::string printableAddress(std::string_view url);

class UrlOpener {
public:
  virtual ~UrlOpener() = default;
  virtual void open(const std::string& url) = 0;
};

// The platform's own opener: XdgUrlOpener on the desktop; in the browser, a new tab opened
// with noopener, so the page shown cannot reach back into the game's page.
std::unique_ptr<UrlOpener> makeSystemUrlOpener();

// The desktop opener: runs `xdg-open <url>` with the address as one argument (no shell) and
// does not wait for it. Finished children are reaped without blocking on the next open() and on
// reapFinished(), which the owner may call at any quiet moment.
class XdgUrlOpener : public UrlOpener {
public:
  // `program` is looked up on PATH; tests point it at a stand-in.
  explicit XdgUrlOpener(std::string program = "xdg-open");
  ~XdgUrlOpener() override;
  XdgUrlOpener(const XdgUrlOpener&) = delete;
  XdgUrlOpener& operator=(const XdgUrlOpener&) = delete;

  void open(const std::string& url) override;
  void reapFinished();
  // Launched children not reaped yet.
  std::size_t runningChildren() const { return children_.size(); }

private:
  std::string program_;
  std::vector<pid_t> children_;
};

// Keeps the addresses it would have opened, in the form the desktop opener would hand over: for
// tests and headless runs, which never start a browser. It applies the same check as the
// desktop opener, so a run sees the same outcome.
class RecordingUrlOpener : public UrlOpener {
public:
  void open(const std::string& url) override;
  const std::vector<std::string>& opened() const { return opened_; }
  // Addresses refused by the check, in order.
  const std::vector<std::string>& refused() const { return refused_; }

private:
  std::vector<std::string> opened_;
  std::vector<std::string> refused_;
};

}  // namespace dr

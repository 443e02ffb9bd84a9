// The menu's promotion fetch against a server on this machine that misbehaves in every way a
// real one can: the game never hangs or crashes, and only a good record changes "Jlink".
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <mutex>

#include "flows/fault_process.h"
#include "support/loopback_listener.h"

namespace dr {
namespace {

using namespace fault;
using Clock = std::chrono::steady_clock;

enum class Answer { Silent, Status500, HugeSized, HugeChunked, RedirectLoop, Slow, Good, NotARecord };

// A loopback HTTP server of one behaviour. Every loop is bounded by the stop flag and a deadline,
// so it ends by itself even if the test forgets it.
class MisbehavingServer {
public:
  MisbehavingServer(Answer answer, double lifeS = 30.0) : answer_(answer), deadline_(Clock::now() + toDuration(lifeS)) {
    const test::LoopbackListener l = test::listenOnLoopback();
    fd_ = l.fd;
    port_ = l.port;
    if (fd_ < 0) return;
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~MisbehavingServer() {
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    for (auto& t : workers_) t.join();
    ::close(fd_);
  }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/promo.json"; }
  int requests() const { return requests_.load(); }

private:
  static Clock::duration toDuration(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
  }
  bool running() const { return !stop_ && Clock::now() < deadline_; }

  void acceptLoop() {
    while (running()) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      ++requests_;
      if (workers_.size() < 32) workers_.emplace_back([this, c] { serve(c); });
      else ::close(c);
    }
  }

  // Reads the request head (bounded), then answers as told.
  void serve(int c) {
    std::string head;
    char buf[2048];
    while (running() && head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      head.append(buf, static_cast<std::size_t>(n));
    }
    const std::string record = R"({"Name": "https://games.example/new-ride", "ImageURL": "https://games.example/p.png"})";
    switch (answer_) {
      case Answer::Silent:
        while (running()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        break;
      case Answer::Status500:
        send(c, "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 6\r\nConnection: close\r\n\r\noops!\n");
        break;
      case Answer::HugeSized: {
        const std::string body(1 << 20, ' ');
        send(c, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size() + record.size()) +
                    "\r\nConnection: close\r\n\r\n" + body + record);
        break;
      }
      case Answer::HugeChunked: {
        if (!send(c, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"))
          break;
        const std::string chunk(16384, ' ');
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        for (int i = 0; i < 64 && running(); ++i)
          if (!send(c, size + chunk + "\r\n")) break;
        send(c, "0\r\n\r\n");
        break;
      }
      case Answer::RedirectLoop:
        send(c, "HTTP/1.1 302 Found\r\nLocation: " + url() + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        break;
      case Answer::Slow: {
        const std::string whole = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(record.size()) +
                                  "\r\nConnection: close\r\n\r\n" + record;
        for (std::size_t i = 0; i < whole.size() && running(); ++i) {
          if (!send(c, whole.substr(i, 1))) break;
          for (int k = 0; k < 50 && running(); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        break;
      }
      case Answer::Good:
        send(c, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(record.size()) +
                    "\r\nConnection: close\r\n\r\n" + record);
        break;
      case Answer::NotARecord: {
        const std::string body = "<html>promo</html>";
        send(c, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        break;
      }
    }
    ::close(c);
  }

  bool send(int c, const std::string& bytes) {
    std::size_t off = 0;
    while (off < bytes.size() && running()) {
      ssize_t n = ::send(c, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
      if (n <= 0) return false;
      off += static_cast<std::size_t>(n);
    }
    return off == bytes.size();
  }

  Answer answer_;
  Clock::time_point deadline_;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  int fd_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::vector<std::thread> workers_;
};

// A port nothing listens on: bound, then closed.
int closedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

const char* kOldLink = "https://games.example/old-ride";

// Menu frames cost about a microsecond headless, so a tiny frame duration keeps the menu open
// for about a second of wall time per 10 s of menu: long enough for the fetch to get going.
ChildResult menuWithPromo(const ScratchDir& d, const std::string& url, double seconds) {
  ChildOptions o;
  o.timeoutS = 40.0;
  return runChild({"--headless", "--dt", "0.00001", "--data-dir", d.str(), "--scene", "Menu", "--set", "onlyone=int:2",
                   "--set", std::string("Jlink=string:") + kOldLink, "--promo-url", url, "--seconds",
                   std::to_string(seconds), "--dump-prefs"},
                  o);
}

TEST(FaultPromo, BadServersNeverHangTheMenuNorTouchTheLink) {
  struct Case {
    const char* name;
    std::optional<Answer> answer;  // none: the port is closed
    double seconds;                // game time of the menu run
    const char* logSays;           // what the game must have noticed, "" when it may still be waiting
  };
  // The answers that end come to an outcome the log shows; the ones that hang are still going
  // when the menu run ends, and the run must end promptly with the request abandoned.
  const Case cases[] = {
      {"refused", std::nullopt, 10, "failed"},
      {"never answers", Answer::Silent, 10, ""},
      {"500", Answer::Status500, 10, "500"},
      {"1 MiB body with a length", Answer::HugeSized, 10, "failed"},
      {"1 MiB body in chunks", Answer::HugeChunked, 10, "failed"},
      {"redirect loop", Answer::RedirectLoop, 10, "failed"},
      {"1 byte per second", Answer::Slow, 10, ""},
      {"not a record", Answer::NotARecord, 10, "Name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir d("promo");
    std::optional<MisbehavingServer> server;
    std::string url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/promo.json";
    if (c.answer) {
      server.emplace(*c.answer);
      ASSERT_NE(server->port(), 0);
      url = server->url();
    }
    ChildResult r = menuWithPromo(d, url, c.seconds);
    ASSERT_TRUE(r.exitedWith(0)) << r.describe();
    // Far below the client's own 15 s limit: ending the menu abandons the request.
    EXPECT_LT(r.wallS, 10.0) << r.describe();
    EXPECT_EQ(dumpedPrefs(r.out).value("Jlink", ""), kOldLink) << r.out;
    if (*c.logSays) {
      EXPECT_GE(countLines(r.err, c.logSays), 1) << r.err;
    }
    EXPECT_LE(countLines(r.err, "promotion"), 1) << r.err;
    if (server && *c.answer == Answer::RedirectLoop) {
      EXPECT_LE(server->requests(), 10);
    }
    if (server && *c.answer != Answer::RedirectLoop) {
      EXPECT_EQ(server->requests(), 1);
    }
  }
}

TEST(FaultPromo, AGoodRecordWritesTheLink) {
  ScratchDir d("promo_good");
  MisbehavingServer server(Answer::Good);
  ASSERT_NE(server.port(), 0);
  ChildResult r = menuWithPromo(d, server.url(), 10);
  ASSERT_TRUE(r.exitedWith(0)) << r.describe();
  EXPECT_EQ(dumpedPrefs(r.out).value("Jlink", ""), "https://games.example/new-ride") << r.out << r.err;
  EXPECT_EQ(server.requests(), 1);
}

// Sockets the game holds now, read from /proc: its only sockets are libcurl's. Before the exec the
// child is still a copy of this test, sockets and all, and is not counted.
int socketsOf(pid_t pid) {
  const fs::path proc = "/proc/" + std::to_string(pid);
  std::error_code ec;
  if (fs::read_symlink(proc / "exe", ec) != fs::weakly_canonical(DR_GAME_BINARY, ec)) return 0;
  int n = 0;
  for (fs::directory_iterator it(proc / "fd", ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code linkEc;
    if (fs::read_symlink(it->path(), linkEc).string().starts_with("socket:")) ++n;
  }
  return n;
}

// Runs that may send nothing send nothing: no connection reaches a server that is up, and the
// process never holds a socket, watched through the whole run. The online run beside them shows
// that both checks see a request: its server answers a byte a second, so the connection stays
// open long enough to be seen, and the run goes on (ended by SIGTERM, which saves and exits 0)
// until it has been, however busy the machine.
TEST(FaultPromo, OfflineAndUnconfiguredRunsOpenNoSocket) {
  MisbehavingServer server(Answer::Good, 120.0);
  MisbehavingServer held(Answer::Slow, 120.0);
  ASSERT_NE(server.port(), 0);
  ASSERT_NE(held.port(), 0);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool sends;
  };
  const Case cases[] = {
      {"--offline", {"--offline", "--promo-url", server.url()}, false},
      {"Online features switched off", {"--set", "Offline=int:1", "--promo-url", server.url()}, false},
      {"the shipped settings", {}, false},
      {"an empty promotion address", {"--promo-url", ""}, false},
      {"online", {"--promo-url", held.url()}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir d("offline");
    MisbehavingServer& watched = c.sends ? held : server;
    // 30000 menu frames for the runs that must stay silent; the online run lasts until seen.
    std::vector<std::string> args = {"--headless", "--dt", "0.001", "--data-dir", d.str(), "--set", "onlyone=int:2",
                                     "--seconds", c.sends ? "100000" : "30"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    int mostSockets = 0;
    const int before = watched.requests();
    bool stopped = false;
    ChildOptions o;
    o.whileRunning = [&](pid_t pid) {
      mostSockets = std::max(mostSockets, socketsOf(pid));
      if (c.sends && !stopped && mostSockets > 0 && watched.requests() > before) {
        ::kill(pid, SIGTERM);
        stopped = true;
      }
    };
    ChildResult r = runChild(args, o);
    ASSERT_TRUE(r.exitedWith(0)) << r.describe();
    EXPECT_EQ(watched.requests() > before, c.sends) << r.err;
    EXPECT_EQ(mostSockets > 0, c.sends) << "sockets held: " << mostSockets;
  }
}

}  // namespace
}  // namespace dr

// The HTTP client against a small server of our own on 127.0.0.1, so that every answer the game
// may meet (errors, junk, oversized and chunked bodies, redirect loops, a server that stalls or
// never answers) can be produced on demand.
#include "platform/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/json_record.h"
#include "support/loopback_listener.h"

namespace dr {
namespace {

using namespace std::chrono_literals;

constexpr const char* kRecord = R"({"Name":"https://example.com/dust","ImageURL":"https://example.com/i.png"})";
constexpr const char* kPage = "<html><body>Moved to a new host</body></html>";

bool sendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// True once the peer has closed (or reset) the connection within `wait`.
bool peerClosedWithin(int fd, std::chrono::milliseconds wait) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
  char c;
  return ::recv(fd, &c, 1, MSG_DONTWAIT) <= 0;
}

std::string answer(int status, std::string_view reason, std::string_view body,
                   std::string_view extraHeaders = "") {
  return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
         "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + std::string(extraHeaders) + "\r\n" + std::string(body);
}

std::string chunk(std::string_view data) {
  char size[32];
  std::snprintf(size, sizeof size, "%zx\r\n", data.size());
  return size + std::string(data) + "\r\n";
}

// One connection at a time, Connection: close on every answer. Each route writes its own
// bytes; the server thread stops within 50 ms of its destructor and every loop in it is bounded.
class TestServer {
public:
  TestServer() {
    const test::LoopbackListener l = test::listenOnLoopback();
    listenFd_ = l.fd;
    port_ = l.port;
    if (listenFd_ < 0) {
      ADD_FAILURE() << "test server cannot listen";
      return;
    }
    thread_ = std::thread([this] { loop(); });
  }
  ~TestServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listenFd_);
  }

  std::string url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }

  std::atomic<int> hangAccepted{0};
  std::atomic<int> hangPeerClosed{0};
  std::atomic<int> requests{0};

private:
  void loop() {
    while (!stop_) {
      pollfd p{listenFd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int fd = ::accept(listenFd_, nullptr, nullptr);
      if (fd < 0) continue;
      serve(fd);
      ::close(fd);
    }
  }

  // Reads up to the end of the headers and returns the request path ("" when none came).
  static std::string readPath(int fd) {
    std::string head;
    char buf[2048];
    for (int i = 0; i < 100 && head.find("\r\n\r\n") == std::string::npos; ++i) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      head.append(buf, static_cast<std::size_t>(n));
    }
    const auto sp1 = head.find(' ');
    const auto sp2 = head.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return "";
    return head.substr(sp1 + 1, sp2 - sp1 - 1);
  }

  void serve(int fd) {
    const std::string path = readPath(fd);
    ++requests;
    if (path == "/record") {
      sendAll(fd, answer(200, "OK", kRecord, "Content-Type: application/json\r\n"));
    } else if (path == "/noname") {
      sendAll(fd, answer(200, "OK", R"({"ImageURL":"https://example.com/i.png"})"));
    } else if (path == "/notjson") {
      sendAll(fd, answer(200, "OK", kPage));
    } else if (path == "/missing") {
      sendAll(fd, answer(404, "Not Found", "no such file"));
    } else if (path == "/broken") {
      sendAll(fd, answer(500, "Internal Server Error", "oops"));
    } else if (path == "/big") {
      sendAll(fd, answer(200, "OK", std::string(100 * 1024, 'a')));
    } else if (path == "/bigchunked" || path == "/capchunked") {
      // No length announced: only counting what arrives can stop it.
      const std::size_t total = path == "/bigchunked" ? 1024 * 1024 : 64 * 1024;
      bool ok = sendAll(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
      const std::string piece(4096, 'b');
      for (std::size_t sent = 0; ok && sent < total && !stop_; sent += piece.size()) ok = sendAll(fd, chunk(piece));
      if (ok) sendAll(fd, "0\r\n\r\n");
    } else if (path == "/loop") {
      sendAll(fd, answer(302, "Found", "", "Location: /loop\r\n"));
    } else if (path.rfind("/hops/", 0) == 0) {
      const int left = std::atoi(path.c_str() + 6);
      const std::string next = left <= 0 ? "/record" : "/hops/" + std::to_string(left - 1);
      sendAll(fd, answer(302, "Found", "", "Location: " + next + "\r\n"));
    } else if (path == "/to-file") {
      sendAll(fd, answer(302, "Found", "", "Location: file:///etc/passwd\r\n"));
    } else if (path == "/slow") {
      // Promises 1000 bytes and drips one every 100 ms until the client gives up.
      bool ok = sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n");
      for (int i = 0; ok && i < 300 && !stop_; ++i) {
        if (peerClosedWithin(fd, 100ms)) break;
        ok = sendAll(fd, "x");
      }
    } else if (path == "/hang") {
      // Never answers; notes when the client hangs up.
      ++hangAccepted;
      for (int i = 0; i < 600 && !stop_; ++i) {
        if (peerClosedWithin(fd, 50ms)) {
          ++hangPeerClosed;
          break;
        }
      }
    } else {
      sendAll(fd, answer(400, "Bad Request", ""));
    }
  }

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A generous bound so a broken client fails the test instead of hanging it.
bool waitFor(const std::function<bool()>& cond, std::chrono::milliseconds bound = 20s) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

bool waitDone(const std::shared_ptr<HttpRequest>& r) {
  return waitFor([&] { return r->done(); });
}

int closedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);  // bound but never listening: connections to it are refused
  return ntohs(a.sin_port);
}

HttpOptions shortOptions() {
  HttpOptions o;
  o.connectTimeout = 2s;
  o.totalTimeout = 5s;
  return o;
}

class HttpClientTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A proxy from the environment must not stand between the client and the local server.
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
  }
  TestServer server;
};

struct Outcome {
  const char* path;
  bool networkError;
  bool httpError;
  long status;
  std::size_t bodySize;  // checked when there is no network error
  const char* errorHas = "";  // part of errorText() on a network error
};

void PrintTo(const Outcome& o, std::ostream* os) { *os << o.path; }

class HttpOutcomeTest : public HttpClientTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(HttpOutcomeTest, EndsWithTheExpectedFlags) {
  const Outcome& c = GetParam();
  HttpClient client(shortOptions());
  auto r = client.get(server.url(c.path));
  ASSERT_TRUE(waitDone(r));
  EXPECT_EQ(r->networkError(), c.networkError) << r->errorText();
  EXPECT_EQ(r->httpError(), c.httpError);
  EXPECT_EQ(r->status(), c.status);
  if (!c.networkError) {
    EXPECT_EQ(r->body().size(), c.bodySize);
    EXPECT_TRUE(r->errorText().empty());
  } else {
    EXPECT_TRUE(r->body().empty());
    EXPECT_FALSE(r->errorText().empty());
    EXPECT_NE(r->errorText().find(c.errorHas), std::string::npos) << r->errorText();
  }
}

INSTANTIATE_TEST_SUITE_P(
    HttpAnswers, HttpOutcomeTest,
    ::testing::Values(Outcome{"/record", false, false, 200, std::string_view(kRecord).size()},
                      Outcome{"/notjson", false, false, 200, std::string_view(kPage).size()},
                      Outcome{"/missing", false, true, 404, 12},
                      Outcome{"/broken", false, true, 500, 4},
                      // over the 64 KiB cap, with and without a length announced
                      Outcome{"/big", true, false, 0, 0, "larger than 65536"},
                      Outcome{"/bigchunked", true, false, 0, 0, "larger than 65536"},
                      // exactly the cap is still an answer
                      Outcome{"/capchunked", false, false, 200, 64 * 1024},
                      // five redirects are followed, the sixth is not
                      Outcome{"/hops/4", false, false, 200, std::string_view(kRecord).size()},
                      Outcome{"/hops/5", true, false, 0, 0, "redirects"},
                      Outcome{"/loop", true, false, 0, 0, "redirects"},
                      // a redirect may not lead out of http and https
                      Outcome{"/to-file", true, false, 0, 0, "file"}),
    [](const auto& info) {
      std::string name;
      for (char ch : std::string(info.param.path)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST_F(HttpClientTest, FetchedRecordReadsBack) {
  HttpClient client(shortOptions());
  auto record = client.get(server.url("/record"));
  auto noName = client.get(server.url("/noname"));
  auto junk = client.get(server.url("/notjson"));
  ASSERT_TRUE(waitDone(record) && waitDone(noName) && waitDone(junk));

  auto promo = readPromoRecord(record->body());
  ASSERT_TRUE(promo);
  EXPECT_TRUE(promo->hasName);
  EXPECT_EQ(promo->Name, "https://example.com/dust");

  auto partial = readPromoRecord(noName->body());
  ASSERT_TRUE(partial);
  EXPECT_FALSE(partial->hasName);
  EXPECT_EQ(partial->ImageURL, "https://example.com/i.png");

  EXPECT_FALSE(readPromoRecord(junk->body()));
}

// Nothing leaves the machine for an address nobody configured, nor while online features are
// off: the request ends at once, no connection reaches even a server that is up, and libcurl is
// never started (it opens sockets of its own).
TEST_F(HttpClientTest, RequestsNobodyConfiguredOrOfflineNeverLeaveTheMachine) {
  test::LoopbackListener listener = test::listenOnLoopback();
  ASSERT_GE(listener.fd, 0);
  const std::string up = "http://127.0.0.1:" + std::to_string(listener.port) + "/promo.json";
  struct Case {
    std::string url;
    bool online;
    const char* why;
  };
  const Case cases[] = {
      {"", true, "no address"},
      {"https://promo.dustriders.invalid/promo.json", true, "reserved"},
      {"http://invalid/", true, "reserved"},
      {"https://cdn.games.test:8443/p", true, "reserved"},
      {"https://user@Promo.EXAMPLE./x", true, "reserved"},
      {"http://example/", true, "reserved"},
      {up, false, "online features are off"},
      {"https://promo.dustriders.invalid/promo.json", false, "online features are off"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url + (c.online ? " online" : " offline"));
    HttpClient client(shortOptions());
    client.setOnlineCheck([&c] { return c.online; });
    ASSERT_NE(client.refusal(c.url), nullptr);
    auto r = client.get(c.url);
    ASSERT_TRUE(r->done()) << "a request that is not sent ends at once";
    EXPECT_TRUE(r->networkError());
    EXPECT_NE(r->errorText().find(c.why), std::string::npos) << r->errorText();
    EXPECT_FALSE(client.started());
  }
  pollfd p{listener.fd, POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 200), 0) << "a connection reached the server";
  ::close(listener.fd);

  // Names merely ending in the reserved words are anyone's, and are sent.
  HttpClient client(shortOptions());
  for (const char* url : {"https://contest.example.com/", "https://mytest/", "https://invalid.dustriders.org/x"})
    EXPECT_EQ(client.refusal(url), nullptr) << url;
}

TEST_F(HttpClientTest, RefusedConnectionIsANetworkError) {
  HttpClient client(shortOptions());
  auto r = client.get("http://127.0.0.1:" + std::to_string(closedPort()) + "/record");
  ASSERT_TRUE(waitDone(r));
  EXPECT_TRUE(r->networkError());
  EXPECT_FALSE(r->httpError());
  EXPECT_EQ(r->status(), 0);
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreFetched) {
  HttpClient client(shortOptions());
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "not a url"}) {
    SCOPED_TRACE(url);
    auto r = client.get(url);
    ASSERT_TRUE(waitDone(r));
    EXPECT_TRUE(r->networkError());
    EXPECT_TRUE(r->body().empty());
  }
}

TEST_F(HttpClientTest, StalledServerHitsTheTotalTimeOut) {
  HttpOptions o = shortOptions();
  o.totalTimeout = 300ms;
  HttpClient client(o);
  auto r = client.get(server.url("/slow"));
  ASSERT_TRUE(waitDone(r));
  EXPECT_TRUE(r->networkError());
  EXPECT_NE(r->errorText().find("timed out"), std::string::npos) << r->errorText();
}

TEST_F(HttpClientTest, TrickleBelowTheLowSpeedLimitIsGivenUp) {
  HttpOptions o = shortOptions();
  o.totalTimeout = 60s;  // only the low-speed rule can end it
  o.lowSpeedTime = 1s;
  HttpClient client(o);
  auto r = client.get(server.url("/slow"));
  ASSERT_TRUE(waitDone(r));
  EXPECT_TRUE(r->networkError());
}

TEST_F(HttpClientTest, DroppedRequestIsAbortedAndTheClientGoesOn) {
  HttpOptions o = shortOptions();
  o.totalTimeout = 60s;  // nothing but the drop may end the transfer within the wait
  o.lowSpeedTime = 60s;
  HttpClient client(o);
  auto r = client.get(server.url("/hang"));
  ASSERT_TRUE(waitFor([&] { return server.hangAccepted.load() == 1; }));
  r.reset();
  EXPECT_TRUE(waitFor([&] { return server.hangPeerClosed.load() == 1; }, 10s));

  auto next = client.get(server.url("/record"));
  ASSERT_TRUE(waitDone(next));
  EXPECT_EQ(next->status(), 200);
}

TEST_F(HttpClientTest, RequestsDroppedAtOnceNeverRun) {
  HttpClient client(shortOptions());
  for (int i = 0; i < 50; ++i) client.get(server.url("/record"));
  auto last = client.get(server.url("/record"));
  ASSERT_TRUE(waitDone(last));
  EXPECT_EQ(last->status(), 200);
}

TEST_F(HttpClientTest, ClientShutdownEndsARunningRequest) {
  HttpOptions o = shortOptions();
  o.totalTimeout = 60s;
  o.lowSpeedTime = 60s;
  std::shared_ptr<HttpRequest> kept;
  std::shared_ptr<HttpRequest> queued;
  {
    HttpClient client(o);
    kept = client.get(server.url("/hang"));
    queued = client.get(server.url("/hang"));
    ASSERT_TRUE(waitFor([&] { return server.hangAccepted.load() == 1; }));
  }
  EXPECT_TRUE(kept->done());
  EXPECT_TRUE(kept->networkError());
  EXPECT_TRUE(queued->done());
  EXPECT_TRUE(queued->networkError());
  EXPECT_TRUE(waitFor([&] { return server.hangPeerClosed.load() >= 1; }, 10s));
}

TEST_F(HttpClientTest, ManyRequestsAtOnceAllComplete) {
  HttpClient client(shortOptions());
  std::vector<std::shared_ptr<HttpRequest>> all;
  for (int i = 0; i < 8; ++i) all.push_back(client.get(server.url(i % 2 ? "/record" : "/missing")));
  for (std::size_t i = 0; i < all.size(); ++i) {
    ASSERT_TRUE(waitDone(all[i]));
    EXPECT_EQ(all[i]->status(), i % 2 ? 200 : 404);
  }
}

}  // namespace
}  // namespace dr

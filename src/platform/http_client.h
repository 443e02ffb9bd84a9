#pragma once
// GET requests over libcurl (a module loaded with the first request, see http_transfers.h), run
// on one worker thread so that a frame never waits on the network. In the browser, which has no
// threads, over the page's fetch (platform/web/fetch_transfers.cpp), whose callbacks run
// between frames; the checks and bounds below are the same.
// The main thread keeps the shared_ptr<HttpRequest> that get() returns and polls done() once a
// frame; after done() is true the result fields never change again. Dropping the last reference
// before then (the scene that asked has ended) aborts the transfer: the worker notices within a
// fraction of a second and never touches the dropped handle, because what it writes into lives in
// a state block of its own.
//
// Every request uses the same safe form: http and https only (redirects included), TLS peer and
// host verified, at most a few redirects, connect, total and low-speed time-outs, and a cap on
// the body that also holds for a chunked answer without a length.
//
// Nothing leaves the machine for an empty address, for a name reserved for examples and tests
// (".invalid", ".example", ".test" and every name under them), or while online features are
// off: such a request ends at once with networkError(). libcurl and the worker are started by
// the first request that is really sent, so a run that sends none opens no socket at all.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace dr {

class HttpTransfers;

struct HttpOptions {
  std::chrono::milliseconds connectTimeout{5000};
  std::chrono::milliseconds totalTimeout{15000};
  // A transfer slower than lowSpeedBytesPerSecond for lowSpeedTime is given up.
  long lowSpeedBytesPerSecond = 100;
  std::chrono::seconds lowSpeedTime{5};
  std::size_t maxBodyBytes = 64 * 1024;
  long maxRedirects = 5;
};

class HttpRequest {
public:
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // True once the request has finished one way or another. Cheap; meant to be polled per frame.
  bool done() const;
  // The fields below are meaningful only once done() is true.
  // No usable answer: no connection, TLS failure, time-out, too many redirects, a body over the
  // cap, a refused scheme, or the client shutting down first.
  bool networkError() const;
  // An answer arrived with a status of 400 or more (never set together with networkError()).
  bool httpError() const;
  // The final status after redirects; 0 when no answer arrived.
  long status() const;
  const std::string& body() const;
  // Why networkError() is set, for a log line; empty otherwise.
  const std::string& errorText() const;
  const std::string& url() const;

  struct State;

private:
  friend class HttpClient;
  explicit HttpRequest(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

class HttpClient {
public:
  // Asked on the main thread before each request: false while online features are off.
  using OnlineCheck = std::function<bool()>;

  // One per process: owns libcurl's global set-up and the worker thread, once started.
  explicit HttpClient(HttpOptions options = {});
  // Aborts whatever is still running or queued (those requests end with networkError()) and
  // joins the worker.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  std::shared_ptr<HttpRequest> get(std::string url);
  // Why a request for `url` would not leave the machine; null when it would be sent.
  const char* refusal(std::string_view url) const;
  void setOnlineCheck(OnlineCheck check) { online_ = std::move(check); }
  // Whether libcurl and the worker were ever started.
  bool started() const { return started_; }

  const HttpOptions& options() const { return options_; }

private:
  bool start();
  void run();

  HttpOptions options_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::shared_ptr<HttpRequest::State>> queue_;  // guarded by mutex_
  bool stopping_ = false;                                   // guarded by mutex_
  std::atomic<bool> aborting_{false};  // read by the transfer callbacks without the lock
  std::unique_ptr<HttpTransfers> transfers_;  // driven by the worker (woken from any thread)
  bool started_ = false;
  OnlineCheck online_;
  std::thread worker_;
};

}  // namespace dr

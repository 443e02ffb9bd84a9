#include "platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/log.h"

namespace dr {

// What the worker writes into. The worker holds its own reference, so a handle dropped mid-way
// only raises `cancelled`; the memory stays valid until the worker lets go.
struct HttpRequest::State {
  std::string url;
  std::size_t maxBody = 0;
  const std::atomic<bool>* clientAborting = nullptr;

  std::atomic<bool> cancelled{false};
  std::atomic<bool> done{false};

  // Written by the worker before `done` is released, read by the owner after.
  bool networkError = false;
  bool httpError = false;
  long status = 0;
  std::string body;
  std::string errorText;

  // Worker-only bookkeeping.
  bool overflow = false;
  char curlError[CURL_ERROR_SIZE] = {};
};

namespace {

using State = HttpRequest::State;

// Publishes the outcome; nothing of the state is written after this.
void finishWithNetworkError(State& s, std::string why) {
  s.networkError = true;
  s.httpError = false;
  s.status = 0;
  s.body.clear();
  s.errorText = std::move(why);
  s.done.store(true, std::memory_order_release);
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* s = static_cast<State*>(user);
  const size_t n = size * count;
  // A chunked answer has no length to refuse up front, so the cap is enforced here; returning
  // short makes curl stop with CURLE_WRITE_ERROR.
  if (n > s->maxBody - s->body.size()) {
    s->overflow = true;
    return 0;
  }
  s->body.append(data, n);
  return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* s = static_cast<State*>(user);
  const bool stop = s->cancelled.load(std::memory_order_relaxed) ||
                    s->clientAborting->load(std::memory_order_relaxed);
  return stop ? 1 : 0;
}

struct Transfer {
  std::shared_ptr<State> state;
  CURL* easy = nullptr;
};

// Returns null (with the request finished) when curl refuses the set-up.
CURL* makeEasy(State& s, const HttpOptions& o) {
  CURL* e = curl_easy_init();
  if (!e) return nullptr;
  bool ok = true;
  auto set = [&](CURLcode c) { ok = ok && c == CURLE_OK; };
  set(curl_easy_setopt(e, CURLOPT_URL, s.url.c_str()));
  set(curl_easy_setopt(e, CURLOPT_HTTPGET, 1L));
  set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
  set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
  set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
  set(curl_easy_setopt(e, CURLOPT_MAXREDIRS, o.maxRedirects));
  set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
  set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
  set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeout.count())));
  set(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(o.totalTimeout.count())));
  set(curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, o.lowSpeedBytesPerSecond));
  set(curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(o.lowSpeedTime.count())));
  // Refuses early when a length is announced; onBody covers the rest.
  set(curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes)));
  set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody));
  set(curl_easy_setopt(e, CURLOPT_WRITEDATA, &s));
  set(curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L));
  set(curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress));
  set(curl_easy_setopt(e, CURLOPT_XFERINFODATA, &s));
  set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, s.curlError));
  set(curl_easy_setopt(e, CURLOPT_USERAGENT, "DustRiders"));
  if (!ok) {
    curl_easy_cleanup(e);
    return nullptr;
  }
  return e;
}

// `status` is curl's response code, read before the handle was let go.
void complete(State& s, long status, CURLcode rc) {
  if (rc == CURLE_OK) {
    if (status <= 0) {
      finishWithNetworkError(s, "no HTTP status in the answer");
      return;
    }
    s.status = status;
    s.httpError = status >= 400;
    s.done.store(true, std::memory_order_release);
    return;
  }
  if (s.overflow || rc == CURLE_FILESIZE_EXCEEDED) {
    finishWithNetworkError(s, "answer larger than " + std::to_string(s.maxBody) + " bytes");
  } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
    finishWithNetworkError(s, s.cancelled.load() ? "abandoned by its owner" : "HTTP client shut down");
  } else {
    std::string why = s.curlError[0] ? s.curlError : curl_easy_strerror(rc);
    finishWithNetworkError(s, std::move(why));
  }
}

// The host of an address, lower-cased, without user-info, port or a trailing dot.
std::string hostOf(std::string_view url) {
  const auto scheme = url.find("://");
  std::string_view rest = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  if (!rest.empty() && rest.front() == '[') {
    rest = rest.substr(0, rest.find(']') + 1);
  } else if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
    rest = rest.substr(0, colon);
  }
  while (!rest.empty() && rest.back() == '.') rest.remove_suffix(1);
  std::string host(rest);
  for (char& c : host)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return host;
}

// Names that never resolve to anyone's server (RFC 2606, RFC 6761): asking a resolver about
// them only tells it that the game started.
bool isReservedName(std::string_view host) {
  const std::string_view last = host.substr(host.rfind('.') + 1);
  return last == "invalid" || last == "example" || last == "test";
}

void endTransfer(CURLM* multi, Transfer& t) {
  curl_multi_remove_handle(multi, t.easy);
  curl_easy_cleanup(t.easy);
  t.easy = nullptr;
}

}  // namespace

HttpRequest::HttpRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}

HttpRequest::~HttpRequest() { state_->cancelled.store(true, std::memory_order_relaxed); }

bool HttpRequest::done() const { return state_->done.load(std::memory_order_acquire); }
bool HttpRequest::networkError() const { return done() && state_->networkError; }
bool HttpRequest::httpError() const { return done() && state_->httpError; }
long HttpRequest::status() const { return done() ? state_->status : 0; }

const std::string& HttpRequest::body() const {
  static const std::string kNone;
  return done() ? state_->body : kNone;
}

const std::string& HttpRequest::errorText() const {
  static const std::string kNone;
  return done() ? state_->errorText : kNone;
}

const std::string& HttpRequest::url() const { return state_->url; }

HttpClient::HttpClient(HttpOptions options) : options_(options) {}

bool HttpClient::start() {
  if (started_) return worker_.joinable();
  started_ = true;
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    Log::error("HTTP: libcurl would not initialise; remote content is off this run");
    return false;
  }
  globalReady_ = true;
  multi_ = curl_multi_init();
  if (!multi_) {
    Log::error("HTTP: libcurl would not create a transfer set; remote content is off this run");
    return false;
  }
  worker_ = std::thread([this] { run(); });
  return true;
}

const char* HttpClient::refusal(std::string_view url) const {
  if (online_ && !online_()) return "online features are off";
  if (url.empty()) return "no address is set";
  if (isReservedName(hostOf(url))) return "the address is under a name reserved for examples and tests";
  return nullptr;
}

HttpClient::~HttpClient() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  aborting_.store(true);
  wake_.notify_all();
  if (worker_.joinable()) {
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
  }
  for (auto& s : queue_) finishWithNetworkError(*s, "HTTP client shut down");
  queue_.clear();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
  if (globalReady_) curl_global_cleanup();
}

std::shared_ptr<HttpRequest> HttpClient::get(std::string url) {
  auto state = std::make_shared<State>();
  state->url = std::move(url);
  state->maxBody = options_.maxBodyBytes;
  state->clientAborting = &aborting_;
  std::shared_ptr<HttpRequest> handle(new HttpRequest(state));
  if (const char* why = refusal(state->url)) {
    finishWithNetworkError(*state, std::string("not sent: ") + why);
    return handle;
  }
  if (!start()) {
    finishWithNetworkError(*state, "HTTP is unavailable");
    return handle;
  }
  {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      finishWithNetworkError(*state, "HTTP client shut down");
      return handle;
    }
    queue_.push_back(std::move(state));
  }
  wake_.notify_one();
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  return handle;
}

// The worker: takes new requests, drops abandoned ones, drives the transfers, and sleeps in
// curl_multi_poll (woken by get() and the destructor) or, with nothing running, on the
// condition variable. The poll time-out bounds how long an abandoned transfer lingers.
void HttpClient::run() {
  auto* multi = static_cast<CURLM*>(multi_);
  std::vector<Transfer> active;
  std::vector<std::shared_ptr<State>> incoming;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      if (active.empty()) wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) break;
      incoming.swap(queue_);
    }
    for (auto& s : incoming) {
      if (s->cancelled.load()) {
        finishWithNetworkError(*s, "abandoned by its owner");
        continue;
      }
      CURL* e = makeEasy(*s, options_);
      if (!e || curl_multi_add_handle(multi, e) != CURLM_OK) {
        if (e) curl_easy_cleanup(e);
        finishWithNetworkError(*s, "could not set up the request");
        continue;
      }
      active.push_back({std::move(s), e});
    }
    incoming.clear();

    for (auto& t : active) {
      if (t.state->cancelled.load()) {
        endTransfer(multi, t);
        finishWithNetworkError(*t.state, "abandoned by its owner");
      }
    }

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      auto it = std::find_if(active.begin(), active.end(),
                             [&](const Transfer& t) { return t.easy == m->easy_handle; });
      if (it == active.end()) continue;
      const CURLcode rc = m->data.result;  // m dies with the handle
      long status = 0;
      curl_easy_getinfo(it->easy, CURLINFO_RESPONSE_CODE, &status);
      endTransfer(multi, *it);
      State& s = *it->state;
      complete(s, status, rc);
      // Only the worker's own copies from here: the owner may already be reading the state.
      if (s.networkError) Log::debug("HTTP GET {} failed: {}", s.url, s.errorText);
    }
    std::erase_if(active, [](const Transfer& t) { return t.easy == nullptr; });

    if (!active.empty()) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  }
  for (auto& t : active) {
    endTransfer(multi, t);
    finishWithNetworkError(*t.state, "HTTP client shut down");
  }
}

}  // namespace dr

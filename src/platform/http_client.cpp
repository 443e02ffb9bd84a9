#include "platform/http_client.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/log.h"
#include "platform/http_transfers.h"

namespace dr {

namespace {

using State = HttpRequest::State;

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

}  // namespace

void finishWithNetworkError(State& s, std::string why) {
  s.networkError = true;
  s.httpError = false;
  s.status = 0;
  s.body.clear();
  s.errorText = std::move(why);
  s.done.store(true, std::memory_order_release);
}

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
  if (started_) return transfers_ != nullptr;
  started_ = true;
  const ModuleLoad load = loadModule(dustriders_http_module, kHttpModuleFile, kHttpModuleEntry, kHttpModuleAbi);
  if (!load.table) {
    Log::error("HTTP: {}; remote content is off this run", load.error);
    return false;
  }
  transfers_ = reinterpret_cast<const HttpModule*>(load.table)->open(options_);
  if (!transfers_) return false;
#ifndef __EMSCRIPTEN__
  worker_ = std::thread([this] { run(); });
#endif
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
    transfers_->wake();
    worker_.join();
  }
  for (auto& s : queue_) finishWithNetworkError(*s, "HTTP client shut down");
  queue_.clear();
#ifdef __EMSCRIPTEN__
  if (transfers_) transfers_->abandonAll("HTTP client shut down");
#endif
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
#ifdef __EMSCRIPTEN__
  // No threads in the page: the transfers take the request at once and the page's event loop
  // finishes it. Each new request also ends those whose owners let go.
  transfers_->step();
  std::vector<std::shared_ptr<State>> one{std::move(state)};
  transfers_->add(one);
  return handle;
#endif
  {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      finishWithNetworkError(*state, "HTTP client shut down");
      return handle;
    }
    queue_.push_back(std::move(state));
  }
  wake_.notify_one();
  transfers_->wake();
  return handle;
}

// The worker: takes new requests and hands them to the transfers, drives those, and sleeps in
// the transfers' wait (woken by get() and the destructor) or, with nothing running, on the
// condition variable. The wait's time-out bounds how long an abandoned transfer lingers.
void HttpClient::run() {
  std::vector<std::shared_ptr<State>> incoming;
  bool busy = false;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      if (!busy) wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) break;
      incoming.swap(queue_);
    }
    transfers_->add(incoming);
    incoming.clear();
    busy = transfers_->step();
    if (busy) transfers_->wait(100);
  }
  transfers_->abandonAll("HTTP client shut down");
}


}  // namespace dr

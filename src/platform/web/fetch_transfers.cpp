// The browser's HTTP transfers: emscripten_fetch (an XMLHttpRequest underneath). There are no
// threads in the page, so the client hands each request over at once and the fetch's callbacks,
// which the page's event loop runs between frames, finish it. The browser itself keeps to http
// and https, verifies TLS and bounds redirects; the time-out and the body cap are ours, as with
// libcurl. A connect time-out and a low-speed limit have no counterpart here: the total time-out
// bounds both.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "platform/http_transfers.h"

namespace dr {
namespace {

using State = HttpRequest::State;

bool stopping(const State& s) {
  return s.cancelled.load(std::memory_order_relaxed) || s.clientAborting->load(std::memory_order_relaxed);
}

class FetchTransfers : public HttpTransfers {
public:
  explicit FetchTransfers(const HttpOptions& options) : options_(options) {}
  ~FetchTransfers() override { abandonAll("HTTP client shut down"); }

  void add(std::vector<std::shared_ptr<State>>& incoming) override {
    for (auto& s : incoming) start(std::move(s));
  }

  // Ends the transfers whose owner let go.
  bool step() override {
    for (std::size_t i = 0; i < running_.size();) {
      if (stopping(*running_[i].second)) end(running_[i].first, stopReason(*running_[i].second));
      else ++i;
    }
    return !running_.empty();
  }

  // The page's event loop delivers the answers; nothing here ever waits.
  void wait(int) override {}
  void wake() override {}

  void abandonAll(const std::string& why) override {
    while (!running_.empty()) end(running_.back().first, why);
  }

private:
  static std::string stopReason(const State& s) {
    return s.cancelled.load() ? "abandoned by its owner" : "HTTP client shut down";
  }
  std::string overCap(const State& s) const { return "answer larger than " + std::to_string(s.maxBody) + " bytes"; }

  void start(std::shared_ptr<State> s) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(options_.totalTimeout.count());
    attr.userData = this;
    attr.onsuccess = [](emscripten_fetch_t* f) { static_cast<FetchTransfers*>(f->userData)->finish(f); };
    attr.onerror = [](emscripten_fetch_t* f) { static_cast<FetchTransfers*>(f->userData)->finish(f); };
    attr.onprogress = [](emscripten_fetch_t* f) { static_cast<FetchTransfers*>(f->userData)->progress(f); };
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, s->url.c_str());
    if (!fetch) {
      finishWithNetworkError(*s, "could not set up the request");
      return;
    }
    running_.emplace_back(fetch, std::move(s));
  }

  std::shared_ptr<State> take(emscripten_fetch_t* fetch) {
    auto it = std::find_if(running_.begin(), running_.end(), [&](const auto& r) { return r.first == fetch; });
    if (it == running_.end()) return nullptr;
    std::shared_ptr<State> s = std::move(it->second);
    running_.erase(it);
    return s;
  }

  // Closing a fetch that is still running aborts it; its callbacks are not called after.
  void end(emscripten_fetch_t* fetch, const std::string& why) {
    std::shared_ptr<State> s = take(fetch);
    emscripten_fetch_close(fetch);
    if (s) finishWithNetworkError(*s, why);
  }

  // An announced length over the cap, or more than the cap come already, or an owner gone.
  void progress(emscripten_fetch_t* fetch) {
    auto it = std::find_if(running_.begin(), running_.end(), [&](const auto& r) { return r.first == fetch; });
    if (it == running_.end()) return;
    State& s = *it->second;
    if (fetch->totalBytes > s.maxBody || fetch->dataOffset + fetch->numBytes > s.maxBody) {
      s.overflow = true;
      end(fetch, overCap(s));
    } else if (stopping(s)) {
      end(fetch, stopReason(s));
    }
  }

  void finish(emscripten_fetch_t* fetch) {
    std::shared_ptr<State> s = take(fetch);
    if (s) publish(*s, *fetch);
    emscripten_fetch_close(fetch);
  }

  void publish(State& s, const emscripten_fetch_t& fetch) {
    if (fetch.numBytes > s.maxBody) {
      s.overflow = true;
      finishWithNetworkError(s, overCap(s));
    } else if (stopping(s)) {
      finishWithNetworkError(s, stopReason(s));
    } else if (fetch.status == 0) {
      // No answer at all: the network, the time-out, or a server that does not let this page
      // read it (CORS); the browser does not say which.
      finishWithNetworkError(s, "no answer (network, time-out or a server that refuses this page)");
    } else {
      // emscripten_fetch calls a 4xx or 5xx an error; to the game it is an answer with that status.
      s.status = fetch.status;
      s.httpError = fetch.status >= 400;
      s.body.assign(fetch.data, static_cast<std::size_t>(fetch.numBytes));
      s.done.store(true, std::memory_order_release);
      return;
    }
    Log::debug("HTTP GET {} failed: {}", s.url, s.errorText);
  }

  HttpOptions options_;
  std::vector<std::pair<emscripten_fetch_t*, std::shared_ptr<State>>> running_;
};

std::unique_ptr<HttpTransfers> openTransfers(const HttpOptions& options) {
  return std::make_unique<FetchTransfers>(options);
}

const HttpModule kModule{{kHttpModuleAbi, kModuleBuild}, openTransfers};

}  // namespace
}  // namespace dr

extern "C" const dr::ModuleStamp* dustriders_http_module() { return &dr::kModule.stamp; }

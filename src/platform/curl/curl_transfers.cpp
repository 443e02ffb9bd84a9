// The HTTP module: the client's transfers over libcurl's multi interface.
#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/log.h"
#include "platform/http_transfers.h"

namespace dr {
namespace {

using State = HttpRequest::State;
// curl writes its error text through the bare pointer that makeEasy passes as CURLOPT_ERRORBUFFER
// and assumes CURL_ERROR_SIZE bytes, so a smaller array would be overrun.
static_assert(CURL_ERROR_SIZE <= std::tuple_size_v<decltype(State::libraryError)>);

// Runs inside curl_multi_perform for each piece of the body. Comparing against the room left keeps
// body.size() at or below maxBody, so the subtraction does not wrap: with a cap of 100 and 90
// stored, 10 more bytes are taken and 11 are refused whole.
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
  // Relaxed loads are enough, as the flags only ask for a stop and no other data is read on the
  // strength of them.
  const bool stop = s->cancelled.load(std::memory_order_relaxed) ||
                    s->clientAborting->load(std::memory_order_relaxed);
  // Any non-zero value makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK, which
  // complete() turns into a message.
  return stop ? 1 : 0;
}

// Holding the state by shared_ptr keeps it alive while curl has raw pointers into it. A null easy
// marks a transfer that has ended and waits to be erased.
struct Transfer {
  std::shared_ptr<State> state;
  CURL* easy = nullptr;
};

// Returns null (with the request finished) when curl refuses the set-up.
CURL* makeEasy(State& s, const HttpOptions& o) {
  CURL* e = curl_easy_init();
  if (!e) return nullptr;
  bool ok = true;
  // One refused option leaves ok false for good; the later options are still set, but the handle
  // is then discarded.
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
  set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, s.libraryError.data()));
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
    // CURLOPT_FAILONERROR is not set, so a 404 arrives here as CURLE_OK and finishes with
    // httpError true and its body kept.
    s.httpError = status >= 400;
    // Must stay the last write: the release store publishes status, httpError and body to a thread
    // that sees done through an acquire load.
    s.done.store(true, std::memory_order_release);
    return;
  }
  // Tested before the general case because a refusal by onBody arrives as a plain
  // CURLE_WRITE_ERROR; only the overflow flag tells it from other write failures.
  if (s.overflow || rc == CURLE_FILESIZE_EXCEEDED) {
    finishWithNetworkError(s, "answer larger than " + std::to_string(s.maxBody) + " bytes");
  } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
    finishWithNetworkError(s, s.cancelled.load() ? "abandoned by its owner" : "HTTP client shut down");
  } else {
    std::string why = s.libraryError.data()[0] ? s.libraryError.data() : curl_easy_strerror(rc);
    finishWithNetworkError(s, std::move(why));
  }
}

// The handle leaves the multi set before it is freed, the order libcurl requires. Anything wanted
// from it, such as the response code, has to be read first.
void endTransfer(CURLM* multi, Transfer& t) {
  curl_multi_remove_handle(multi, t.easy);
  curl_easy_cleanup(t.easy);
  t.easy = nullptr;
}

class CurlTransfers : public HttpTransfers {
public:
  CurlTransfers(HttpOptions options, CURLM* multi) : options_(options), multi_(multi) {}
  ~CurlTransfers() override {
    abandonAll("HTTP client shut down");
    curl_multi_cleanup(multi_);
    curl_global_cleanup();
  }

  void add(std::vector<std::shared_ptr<State>>& incoming) override {
    for (auto& s : incoming) {
      if (s->cancelled.load()) {
        finishWithNetworkError(*s, "abandoned by its owner");
        continue;
      }
      CURL* e = makeEasy(*s, options_);
      if (!e || curl_multi_add_handle(multi_, e) != CURLM_OK) {
        if (e) curl_easy_cleanup(e);
        // Covers both a null from makeEasy and a handle the multi set would not take.
        finishWithNetworkError(*s, "could not set up the request");
        continue;
      }
      // Moving the pointer leaves the State where it is, so the addresses given to curl stay good;
      // the entry in incoming becomes null.
      active_.push_back({std::move(s), e});
    }
  }

  bool step() override {
    for (auto& t : active_) {
      // Ends cancelled transfers at once, without waiting for curl to call onProgress.
      if (t.state->cancelled.load()) {
        endTransfer(multi_, t);
        finishWithNetworkError(*t.state, "abandoned by its owner");
      }
    }
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      auto it = std::find_if(active_.begin(), active_.end(),
                             [&](const Transfer& t) { return t.easy == m->easy_handle; });
      if (it == active_.end()) continue;
      const CURLcode rc = m->data.result;  // m dies with the handle
      long status = 0;
      curl_easy_getinfo(it->easy, CURLINFO_RESPONSE_CODE, &status);
      endTransfer(multi_, *it);
      State& s = *it->state;
      complete(s, status, rc);
      // Only the worker's own copies from here: the owner may already be reading the state.
      if (s.networkError) Log::debug("HTTP GET {} failed: {}", s.url, s.errorText);
    }
    // Erasing waits until here so that neither loop above changes the vector it is walking.
    std::erase_if(active_, [](const Transfer& t) { return t.easy == nullptr; });
    return !active_.empty();
  }

  // Returns early on socket activity or on wake(); curl_multi_wakeup may be called from another
  // thread.
  void wait(int timeoutMs) override { curl_multi_poll(multi_, nullptr, 0, timeoutMs, nullptr); }
  void wake() override { curl_multi_wakeup(multi_); }

  void abandonAll(const std::string& why) override {
    for (auto& t : active_) {
      endTransfer(multi_, t);
      finishWithNetworkError(*t.state, why);
    }
    active_.clear();
  }

private:
  HttpOptions options_;
  CURLM* multi_;
  std::vector<Transfer> active_;
};

std::unique_ptr<HttpTransfers> openTransfers(const HttpOptions& options) {
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    Log::error("HTTP: libcurl would not initialise; remote content is off this run");
    return nullptr;
  }
  CURLM* multi = curl_multi_init();
  if (!multi) {
    // Undoes the global init, since no CurlTransfers exists whose destructor would do it.
    curl_global_cleanup();
    Log::error("HTTP: libcurl would not create a transfer set; remote content is off this run");
    return nullptr;
  }
  return std::make_unique<CurlTransfers>(options, multi);
}

const HttpModule kModule{{kHttpModuleAbi, kModuleBuild}, openTransfers};

}  // namespace
}  // namespace dr

// C linkage keeps the symbol name unmangled, so it can be looked up by name. The stamp has static
// storage and needs no freeing.
extern "C" const dr::ModuleStamp* dustriders_http_module() { return &dr::kModule.stamp; }

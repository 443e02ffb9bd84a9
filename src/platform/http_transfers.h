#pragma once
// Between the HTTP client's worker and the module that moves the bytes (platform/curl, over
// libcurl), which the client loads with the first request it really sends (engine/module.h): a
// run that sends none, offline or headless, never maps libcurl and its tree.
#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/module.h"
#include "platform/http_client.h"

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

  // Worker-only bookkeeping: the body went over the cap; the library's own words for a failure.
  bool overflow = false;
  std::array<char, 256> libraryError{};
};

// Publishes the outcome; nothing of the state is written after this.
void finishWithNetworkError(HttpRequest::State& s, std::string why);

// The transfers in flight, driven by the client's worker thread alone (but wake()).
class HttpTransfers {
public:
  virtual ~HttpTransfers() = default;
  // Starts each request (one that cannot be set up is finished at once).
  virtual void add(std::vector<std::shared_ptr<HttpRequest::State>>& incoming) = 0;
  // Ends the abandoned transfers, moves the others on and publishes those that finished.
  // True while any still runs.
  virtual bool step() = 0;
  // Sleeps until the network has something, wake() is called, or `timeoutMs` passes.
  virtual void wait(int timeoutMs) = 0;
  // From any thread: ends a wait() early.
  virtual void wake() = 0;
  // Ends whatever still runs, each with `why`.
  virtual void abandonAll(const std::string& why) = 0;
};

inline constexpr int kHttpModuleAbi = 1;
inline constexpr const char* kHttpModuleFile = "http.so";
inline constexpr const char* kHttpModuleEntry = "dustriders_http_module";

struct HttpModule {
  ModuleStamp stamp;
  // Null, with the reason logged, when the library will not start.
  std::unique_ptr<HttpTransfers> (*open)(const HttpOptions& options);
};

}  // namespace dr

// Weak: a program that does not link the HTTP code in finds it null and loads the module.
extern "C" __attribute__((weak)) const dr::ModuleStamp* dustriders_http_module();

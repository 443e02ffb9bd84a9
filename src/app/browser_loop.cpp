#include "app/browser_loop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#include <utility>

namespace dr {
namespace {

// Tells the page the game is showing (it takes its loading screen away).
EM_JS(void, tellPageFirstFrame, (), {
  if (Module["drFirstFrame"]) Module["drFirstFrame"]();
});

struct BrowserLoop {
  std::function<bool()> frame;
  std::function<int()> finish;
  bool shown = false;
};

void onBrowserFrame(void* arg) {
  auto* loop = static_cast<BrowserLoop*>(arg);
  if (loop->frame()) {
    if (!loop->shown) tellPageFirstFrame();
    loop->shown = true;
    return;
  }
  emscripten_cancel_main_loop();
  const int code = loop->finish();
  delete loop;
  std::exit(code);
}

}  // namespace

void runBrowserLoop(std::function<bool()> frame, std::function<int()> finish) {
  auto* loop = new BrowserLoop{std::move(frame), std::move(finish)};
  // 0 frames per second: the browser's own rate. `true`: this call does not return.
  emscripten_set_main_loop_arg(onBrowserFrame, loop, 0, true);
  std::abort();  // not reached
}

}  // namespace dr
#endif

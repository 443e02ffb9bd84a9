#include "app/browser_loop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/stack.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace dr {
namespace {

struct BrowserLoop {
  std::function<bool()> frame;
  std::function<int()> finish;
  bool shown = false;
};

// Leaving main() for the browser's event loop throws through the callers' frames, and each
// JavaScript trampoline on the way gives its stack back: whatever calls into the module next (a
// frame, and as much SDL's touch, key and resize handlers, the fetch's and IndexedDB's
// callbacks) would run over the caller's locals. So the stack is moved below them for good, in a
// microtask, which runs as soon as main() has left and before any event of the page.
EM_JS(void, startFrames, (BrowserLoop* loop, uintptr_t gameStack), {
  queueMicrotask(function() { stackRestore(gameStack); });
  function tick() {
    if (_drBrowserFrame(loop)) requestAnimationFrame(tick);
  }
  requestAnimationFrame(tick);
});

// Tells the page the game is showing (it takes its loading screen away).
EM_JS(void, tellPageFirstFrame, (), {
  if (Module["drFirstFrame"]) Module["drFirstFrame"]();
});

}  // namespace

// One browser frame; 0 once the run is over.
extern "C" EMSCRIPTEN_KEEPALIVE int drBrowserFrame(BrowserLoop* loop) {
  if (loop->frame()) {
    if (!loop->shown) tellPageFirstFrame();
    loop->shown = true;
    return 1;
  }
  const int code = loop->finish();
  delete loop;
  std::exit(code);
}

void runBrowserLoop(std::function<bool()> frame, std::function<int()> finish) {
  auto* loop = new BrowserLoop{std::move(frame), std::move(finish)};
  startFrames(loop, emscripten_stack_get_current());
  // Back to the browser, the caller's frames left as they are (not unwound).
  emscripten_exit_with_live_runtime();
  std::abort();  // not reached
}

}  // namespace dr
#endif

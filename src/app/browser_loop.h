#pragma once
// In the browser the page owns the loop: the game gets one call per displayed frame
// (requestAnimationFrame) and must return from each, or the page never paints.
#include <functional>

namespace dr {

// Calls `frame` once per browser frame until it returns false, then `finish` once, and exits with
// its code. Never returns: the caller's stack is left in place, its destructors not run, so what
// `frame` refers to there stays valid.
[[noreturn]] void runBrowserLoop(std::function<bool()> frame, std::function<int()> finish);

}  // namespace dr

#pragma once
// Work the view starts before it needs the result (textures, sounds, fonts) runs on threads of
// its own. The browser build has no threads (they would need a cross-origin-isolated page, which
// a phone on the local network cannot have), so there the same work runs when its result is
// first taken.
#include <future>
#include <type_traits>
#include <utility>

#ifndef __EMSCRIPTEN__
#include <sys/resource.h>
#endif

namespace dr {

#ifdef __EMSCRIPTEN__
inline constexpr std::launch kPrepareLaunch = std::launch::deferred;
#else
inline constexpr std::launch kPrepareLaunch = std::launch::async;
#endif

// Starts `work` as above. Its thread gives way to the main thread: on a machine of two cores a
// dozen of these would otherwise take most of the time the window and its first frame need,
// and the first frame waits for the window, not for them.
template <class Work>
std::future<std::invoke_result_t<Work>> prepareInBackground(Work work) {
  return std::async(kPrepareLaunch, [work = std::move(work)]() mutable {
#ifndef __EMSCRIPTEN__
    // Linux keeps a niceness per thread: `0` is this one.
    setpriority(PRIO_PROCESS, 0, 10);
#endif
    return work();
  });
}

}  // namespace dr

#pragma once
// Work the view starts before it needs the result (textures, sounds) runs on threads of its own.
// The browser build has no threads (they would need a cross-origin-isolated page, which a phone
// on the local network cannot have), so there the same work runs when its result is first taken.
#include <future>

namespace dr {

#ifdef __EMSCRIPTEN__
inline constexpr std::launch kPrepareLaunch = std::launch::deferred;
#else
inline constexpr std::launch kPrepareLaunch = std::launch::async;
#endif

}  // namespace dr

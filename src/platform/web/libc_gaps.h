#pragma once
// Calls Emscripten's libc does not have, given the failure the callers already handle: there is
// one process and no kernel to ask.
#ifdef __EMSCRIPTEN__
#include <cerrno>

// "This file system cannot refuse a replacement itself": the callers fall back to their other way.
#define RENAME_NOREPLACE 1
inline int renameat2(int, const char*, int, const char*, unsigned) {
  errno = EINVAL;
  return -1;
}
// Only a forked child calls it, and fork() fails in the browser.
inline int close_range(unsigned, unsigned, int) { return 0; }
#endif

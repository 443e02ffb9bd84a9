#pragma once
// Runs a test's body in a child process, for what the test's own process must not go through:
// an unprivileged user, a file-size limit, a store left open as a crash would leave it.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace dr::test {

// The child's exit code, or -1 when it could not be started or did not exit. The body ends
// with ::_exit(code), so nothing of the child's (open stores, buffers) is closed or flushed
// on its way out; a body that returns exits with 127.
inline int exitCodeOfChild(const std::function<void()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    body();
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace dr::test

// The desktop's opener: xdg-open, as the desktop's own menus do.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/log.h"
#include "platform/url_opener.h"

namespace dr {

XdgUrlOpener::XdgUrlOpener(std::string program) : program_(std::move(program)) {}

XdgUrlOpener::~XdgUrlOpener() {
  // A browser kept open by xdg-open must not hold up the game's exit; what is still running
  // when we go is left to init.
  reapFinished();
}

void XdgUrlOpener::open(const std::string& url) {
  reapFinished();
  const auto handed = webAddressToOpen(url);
  if (!handed) return;

  // Everything the child needs is made before fork: after it, in a process with other threads,
  // the child may only make async-signal-safe calls. It puts the signals back to their defaults
  // (so neither the game's SIGTERM handler, which writes the saved game, nor an ignored SIGPIPE
  // reaches the browser), closes inherited descriptors (the saved game's file, sockets) and
  // execs. Signals stay blocked across fork so that no handler of ours runs in the child.
  std::string program = program_;
  std::string argument = *handed;
  char* argv[] = {program.data(), argument.data(), nullptr};

  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  const pid_t pid = fork();
  if (pid == 0) {
    struct sigaction dflt = {};
    dflt.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dflt, nullptr);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    close_range(3, ~0U, 0);
    execvp(argv[0], argv);
    _exit(127);
  }
  const int forkErrno = errno;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (pid < 0) {
    Log::error("cannot open \"{}\": fork failed: {}", printableAddress(url), std::strerror(forkErrno));
    return;
  }
  children_.push_back(pid);
}

void XdgUrlOpener::reapFinished() {
  std::erase_if(children_, [this](pid_t pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == 0) return false;  // still running
    if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 127) {
      Log::error("the web address opener \"{}\" could not be started (exit status 127)", program_);
    }
    return true;  // finished, or no longer ours to wait for
  });
}

std::unique_ptr<UrlOpener> makeSystemUrlOpener() { return std::make_unique<XdgUrlOpener>(); }

}  // namespace dr

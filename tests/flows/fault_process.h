#pragma once
// What the fault tests share: running the real game as a child process (with an optional
// SIGKILL at a chosen moment, a file-size limit, or another user), scratch folders, and reading
// the --dump-prefs object back.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace dr::fault {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct ChildOptions {
  std::vector<std::string> prefix;          // run through this first (setpriv ...)
  std::optional<double> killAfterS;         // SIGKILL the game this long after it started
  double timeoutS = 90.0;                   // SIGKILL and report a hang after this long
  std::optional<rlim_t> fileSizeLimitBytes; // what `ulimit -f` would set
  std::function<void(pid_t)> whileRunning;   // called every few hundred microseconds until it ends
};

struct ChildResult {
  int code = -1;           // exit code when it exited
  int signal = 0;          // the signal that ended it, 0 when it exited
  bool killedByUs = false; // the SIGKILL was ours (killAfterS)
  bool timedOut = false;
  double wallS = 0.0;
  std::string out;
  std::string err;

  bool exitedWith(int c) const { return signal == 0 && code == c; }
  std::string describe() const {
    std::ostringstream s;
    s << (signal ? "signal " + std::to_string(signal) : "exit " + std::to_string(code))
      << (timedOut ? " (timed out)" : "") << " after " << wallS << " s; stderr:\n"
      << err.substr(0, 4000);
    return s.str();
  }
};

inline std::string readWhole(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A scratch folder under the temp folder, 0755 so that an unprivileged child can reach it.
class ScratchDir {
public:
  explicit ScratchDir(const std::string& tag) {
    static int counter = 0;
    path_ = fs::temp_directory_path() /
            ("dr_fault_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
    fs::permissions(path_, fs::perms(0755));
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  fs::path operator/(const std::string& name) const { return path_ / name; }

private:
  fs::path path_;
};

// Runs the game (or prefix + game) with `args`; never through a shell, so any byte can be passed.
inline ChildResult runChild(const std::vector<std::string>& args, const ChildOptions& o = {}) {
  static int counter = 0;
  const fs::path base = fs::temp_directory_path() /
                        ("dr_fault_io_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  const std::string outPath = base.string() + ".out", errPath = base.string() + ".err";

  std::vector<std::string> argvS = o.prefix;
  argvS.push_back(DR_GAME_BINARY);
  argvS.insert(argvS.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvS) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int outFd = ::open(outPath.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
  const int errFd = ::open(errPath.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);

  ChildResult r;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    ::signal(SIGXFSZ, SIG_DFL);
    ::signal(SIGPIPE, SIG_DFL);
    if (o.fileSizeLimitBytes) {
      struct rlimit lim {*o.fileSizeLimitBytes, *o.fileSizeLimitBytes};
      ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(outFd);
  ::close(errFd);
  int status = 0;
  for (;;) {
    const pid_t w = ::waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (o.killAfterS && !r.killedByUs && t >= *o.killAfterS) {
      ::kill(pid, SIGKILL);
      r.killedByUs = true;
    } else if (!r.timedOut && t >= o.timeoutS) {
      ::kill(pid, SIGKILL);
      r.timedOut = true;
    }
    if (o.whileRunning) o.whileRunning(pid);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  r.wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (WIFEXITED(status)) r.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  r.out = readWhole(outPath);
  r.err = readWhole(errPath);
  std::error_code ec;
  fs::remove(outPath, ec);
  fs::remove(errPath, ec);
  return r;
}

// The --dump-prefs object: the last stdout line that starts with '{'. Null when there is none.
inline Json dumpedPrefs(const std::string& out) {
  std::istringstream in(out);
  Json found;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line.front() == '{') {
      Json j = Json::parse(line, nullptr, /*allow_exceptions=*/false);
      if (j.is_object() && !j.contains("level")) found = std::move(j);  // not the --report object
    }
  return found;
}

inline int countLines(const std::string& text, const std::string& needle) {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find(needle) != std::string::npos) ++n;
  return n;
}

// Files next to the store that say it was found damaged.
inline std::vector<std::string> movedAsideFiles(const fs::path& dataDir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (n.find(".corrupt") != std::string::npos || n.find(".orphan") != std::string::npos) out.push_back(n);
  }
  return out;
}

inline std::string writeFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
  return p.string();
}

}  // namespace dr::fault

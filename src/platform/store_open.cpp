/*
 * Decides where the saved game lives and how a run gets hold of it. Opening goes from the folder
 * to its permissions, then the state of the file, then the backend. A file that proves not to be a
 * store is renamed aside and replaced by a fresh one, a store that cannot be written is read into
 * memory, and other failures end in an empty in-memory run with a message. The folder lock is a
 * separate object that the caller holds; opening the store neither takes nor checks it.
 */
#include "platform/store_open.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>

#include "engine/log.h"
#include "platform/file_rename.h"
#include "platform/sqlite_prefs_backend.h"

namespace dr {
namespace {

constexpr const char* kStoreName = "prefs.sqlite";
constexpr const char* kSidecars[] = {"-wal", "-shm"};

// SQLite creates the -wal and -shm itself; a tight umask keeps them private whatever the
// caller's umask is.
class UmaskGuard {
public:
  // umask() hands back the mask it replaces, which the destructor restores. The mask belongs to
  // the whole process, so files other threads create meanwhile get it too.
  explicit UmaskGuard(mode_t m) : old_(::umask(m)) {}
  ~UmaskGuard() { ::umask(old_); }
  UmaskGuard(const UmaskGuard&) = delete;
  UmaskGuard& operator=(const UmaskGuard&) = delete;

private:
  mode_t old_;
};

// lstat does not follow links, so a dangling symlink still counts as a name that is taken.
bool exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// mkdir -p with 0700 for every folder it makes; folders that exist keep their mode.
bool makeFolders(const std::string& dir, std::string& why) {
  // The search starts at index 1 to step over the leading slash of an absolute path: "/a/b" gives
  // the prefixes "/a" and then "/a/b".
  for (size_t pos = 1;; ++pos) {
    pos = dir.find('/', pos);
    std::string prefix = dir.substr(0, pos);
    if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      why = fmt::format("cannot create {}: {}", prefix, std::strerror(errno));
      return false;
    }
    if (pos == std::string::npos) break;
  }
  struct stat st;
  // EEXIST above also covers a plain file of that name, so the finished path is checked here. stat
  // follows links, so a link to a folder passes; an empty dir fails.
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    why = fmt::format("{} is not a folder", dir);
    return false;
  }
  return true;
}

std::string utcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Moves the store and its -wal/-shm to "<path>.<tag>-<UTC time>[-N]" plus the same sidecar
// suffixes, so SQLite can still open the moved copy with its journal. Never replaces a file.
bool moveAside(const std::string& path, const char* tag, std::string& dest, std::string& why) {
  const std::string base = fmt::format("{}.{}-{}", path, tag, utcStamp());
  // The stamp counts whole seconds, so a second move within one second gets "-2", the next "-3".
  // The sidecar names must be free as well, or an older journal would end up beside the store
  // moved now.
  for (int n = 1;; ++n) {
    dest = n == 1 ? base : fmt::format("{}-{}", base, n);
    bool taken = exists(dest);
    for (const char* s : kSidecars) taken = taken || exists(dest + s);
    if (!taken) break;
  }
  // The store itself may be missing, when only orphaned sidecars are being moved; dest then serves
  // just as the stem of their names.
  if (exists(path)) {
    if (const int err = renameNoReplace(path, dest); err != 0) {
      why = fmt::format("cannot move {} aside: {}", path, std::strerror(err));
      return false;
    }
  }
  // A journal left behind would be replayed into the fresh store: it must go too.
  for (const char* s : kSidecars) {
    std::string from = path + s;
    if (::rename(from.c_str(), (dest + s).c_str()) != 0 && errno != ENOENT) {
      why = fmt::format("cannot move {} aside: {}", from, std::strerror(errno));
      return false;
    }
  }
  return true;
}

// A run killed while creating the store leaves "prefs.sqlite.tmp-<pid>"; remove those of
// processes that are gone.
void removeStaleTemporaries(const std::string& dataDir) {
  namespace fs = std::filesystem;
  // Must match the temporary name that SqlitePrefsBackend::create() builds from the store path and
  // its pid.
  const std::string prefix = std::string(kStoreName) + ".tmp-";
  std::error_code ec;
  for (fs::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // strtol stops at the first character that is not a digit, so "prefs.sqlite.tmp-4321-wal" also
    // yields 4321 and a dead run's sidecars go with its file. A name without digits yields 0.
    long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    // Signal 0 delivers nothing and only asks whether the process exists. Just ESRCH means it is
    // gone; EPERM means it lives under another user. kill() takes zero and negative numbers as
    // process groups, hence the test for pid > 0.
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
  }
}

// Logs the message as well as returning it, so callers pass the result on without logging again.
StoreOpenResult inMemory(const std::string& dataDir, const std::string& why) {
  StoreOpenResult r;
  r.message = fmt::format("saved game in {} cannot be used ({}); this run keeps the saved game in memory only",
                          dataDir.empty() ? "<no data folder>" : dataDir, why);
  Log::error("{}", r.message);
  return r;
}

// The store is there but cannot be written: the run plays on from what it holds, in memory.
StoreOpenResult fromReadCopy(const std::string& dataDir, const std::string& path, const std::string& why) {
  std::string readWhy;
  auto copy = SqlitePrefsBackend::readCopy(path, readWhy);
  if (!copy) return inMemory(dataDir, fmt::format("{}; cannot read {} either: {}", why, path, readWhy));
  StoreOpenResult r;
  r.stored = std::move(*copy);
  r.message = fmt::format("saved game {} cannot be written ({}); this run starts from it and keeps its changes in "
                          "memory only",
                          path, why);
  Log::error("{}", r.message);
  return r;
}

}  // namespace

DataFolderLock::DataFolderLock(DataFolderLock&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)), status_(o.status_), message_(std::move(o.message_)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& o) noexcept {
  // Without this test a self-move would close the descriptor and then keep its dead number.
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(o.fd_, -1);
    status_ = o.status_;
    message_ = std::move(o.message_);
  }
  return *this;
}

DataFolderLock::~DataFolderLock() {
  // Closing the descriptor releases the flock. The kernel does the same when a process dies, so a
  // lock file left on disk does not block the next run.
  if (fd_ >= 0) ::close(fd_);
}

DataFolderLock lockDataFolder(const std::string& dataDir) {
  DataFolderLock lock;
  UmaskGuard umaskGuard(077);
  std::string why;
  const std::string path = dataDir + "/dustriders.lock";
  if (!makeFolders(dataDir, why)) {
    lock.message_ = fmt::format("cannot lock the data folder: {}", why);
  } else if ((lock.fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) < 0) {
    lock.message_ = fmt::format("cannot lock the data folder: cannot create {}: {}", path, std::strerror(errno));
  } else if (::flock(lock.fd_, LOCK_EX | LOCK_NB) == 0) {
    lock.status_ = DataFolderLock::Status::Held;
    return lock;
  } else if (errno == EWOULDBLOCK) {
    lock.status_ = DataFolderLock::Status::Busy;
    lock.message_ = fmt::format("Dust Riders is already running on the data folder {}; close it first", dataDir);
    return lock;
  } else {
    lock.message_ = fmt::format("cannot lock the data folder: flock {}: {}", path, std::strerror(errno));
  }
  // Reached only when the lock could not be tried or flock failed for another reason than a rival;
  // status_ then keeps its initial value.
  Log::error("{}", lock.message_);
  return lock;
}

std::string storePath(const std::string& dataDir) { return dataDir + "/" + kStoreName; }

namespace {

// $VAR/dustriders when VAR holds an absolute path (XDG asks to ignore relative ones), else
// ~/FALLBACK/dustriders; empty when no home is known either.
std::string xdgFolder(const char* var, const char* fallback) {
  const char* xdg = std::getenv(var);
  // An empty variable fails this test too, since its first character is the terminator.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/dustriders";
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    const passwd* pw = ::getpwuid(::getuid());
    home = pw && pw->pw_dir && pw->pw_dir[0] == '/' ? pw->pw_dir : nullptr;
  }
  return home ? std::string(home) + "/" + fallback + "/dustriders" : std::string();
}

}  // namespace

std::string defaultDataDir() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string defaultCacheDir() { return xdgFolder("XDG_CACHE_HOME", ".cache"); }

StoreOpenResult openStore(const std::string& dataDir) {
  // Must come first: with an empty folder storePath() would give "/prefs.sqlite", in the root of
  // the file system.
  if (dataDir.empty()) return inMemory(dataDir, "no data folder is known");
  UmaskGuard umaskGuard(077);
  std::string why;
  if (!makeFolders(dataDir, why)) return inMemory(dataDir, why);
  const std::string path = storePath(dataDir);
  // SQLite's journal, the temporary file and the renames all need to create entries in the folder,
  // so a writable store file alone is not enough.
  if (::access(dataDir.c_str(), R_OK | W_OK | X_OK) != 0) {
    why = fmt::format("{} is not writable: {}", dataDir, std::strerror(errno));
    return exists(path) ? fromReadCopy(dataDir, path, why) : inMemory(dataDir, why);
  }
  removeStaleTemporaries(dataDir);

  std::string movedTo;
  std::string damage;  // why the file found was not a store
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    // Any other error leaves open whether a store exists, so no fresh one is started.
    if (errno != ENOENT) return inMemory(dataDir, fmt::format("cannot stat {}: {}", path, std::strerror(errno)));
    // A journal without its store would be replayed into the fresh one.
    bool orphans = false;
    for (const char* s : kSidecars) orphans = orphans || exists(path + s);
    if (orphans && !moveAside(path, "orphan", movedTo, why)) return inMemory(dataDir, why);
  } else if (st.st_size == 0) {
    // SQLite would take a file of zero bytes for a valid, empty database, so it is caught here
    // with a plain reason.
    damage = "the file is empty";
  } else {
    auto opened = SqlitePrefsBackend::open(path);
    using S = SqlitePrefsBackend::OpenStatus;
    if (opened.status == S::Ok) return {std::move(opened.backend), {}, {}};
    // The file may be a good saved game that is merely locked or read-only, so it stays where it
    // is.
    if (opened.status == S::CannotOpen) return fromReadCopy(dataDir, path, opened.reason);
    damage = opened.reason;
  }

  // This has to precede create(), which never replaces an existing file.
  if (!damage.empty() && !moveAside(path, "corrupt", movedTo, why))
    return inMemory(dataDir, fmt::format("{} cannot be read ({}) and {}", path, damage, why));

  StoreOpenResult r;
  if (!SqlitePrefsBackend::create(path, why)) {
    r = inMemory(dataDir, damage.empty() ? why
                                         : fmt::format("{} cannot be read ({}), moved aside to {}; {}",
                                                       path, damage, movedTo, why));
    return r;
  }
  // create() also succeeds when another run put its store there first, so this may open that one.
  // A failure here is final, with no second round of moving aside.
  auto opened = SqlitePrefsBackend::open(path);
  if (opened.status != SqlitePrefsBackend::OpenStatus::Ok)
    return inMemory(dataDir, fmt::format("cannot open the fresh {}: {}", path, opened.reason));
  r.backend = std::move(opened.backend);
  // damage and movedTo together tell the cases apart: damage set means a bad file was moved,
  // movedTo alone means orphaned sidecars, and neither means a first start, which is only logged
  // and leaves the message empty.
  if (!damage.empty()) {
    r.message = fmt::format("saved game {} cannot be read ({}); moved it aside to {} and started a fresh saved game",
                            path, damage, movedTo);
    Log::error("{}", r.message);
  } else if (!movedTo.empty()) {
    r.message = fmt::format("saved game {} was missing but its journal was not; moved the journal aside to {}-wal "
                            "and started a fresh saved game",
                            path, movedTo);
    Log::error("{}", r.message);
  } else {
    Log::info("started a fresh saved game at {}", path);
  }
  return r;
}

}  // namespace dr

#pragma once
// Finding and opening the saved game at start-up. Whatever goes wrong with the disk, the game
// still starts: a damaged file is moved aside (never deleted) and a fresh store begins; a data
// folder that cannot be used leaves the game on an in-memory store, which starts from the
// stored game whenever that can still be read (a read-only folder, a full disk). Either way one
// line is logged here, and the same text is handed back for a caller that wants to show it.
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs.h"

namespace dr {

struct StoreOpenResult {
  std::unique_ptr<PrefsBackend> backend;  // null => in-memory
  std::string message;                    // empty when the store opened cleanly; else what was logged
  std::vector<PrefEntry> stored;          // in memory: what could be read of the stored game
};

// Opens (creating when missing) "<dataDir>/prefs.sqlite". The folder and its missing parents are
// made 0700, the store and its -wal/-shm 0600. Changes the process umask for the duration of
// the call, so call it before other threads create files.
StoreOpenResult openStore(const std::string& dataDir);

// Only one game at a time may use a data folder: a second one would write its own older copy of
// the saved game over the first one's changes. The lock is an flock on "<dataDir>/dustriders.lock",
// held as long as this object lives and let go by the kernel however the process ends.
class DataFolderLock {
public:
  enum class Status {
    Held,
    Busy,         // another process holds it
    Unavailable,  // the folder or the lock file cannot be made; the store will say more
  };
  DataFolderLock() = default;
  DataFolderLock(DataFolderLock&& o) noexcept;
  DataFolderLock& operator=(DataFolderLock&& o) noexcept;
  ~DataFolderLock();

  Status status() const { return status_; }
  // What went wrong, for the player: empty while held.
  const std::string& message() const { return message_; }

private:
  friend DataFolderLock lockDataFolder(const std::string& dataDir);
  int fd_ = -1;
  Status status_ = Status::Unavailable;
  std::string message_;
};

// Makes the folder (as openStore does) and takes its lock without waiting. A lock that cannot be
// made is logged here; a busy one is left to the caller to report.
DataFolderLock lockDataFolder(const std::string& dataDir);

// "<dataDir>/prefs.sqlite".
std::string storePath(const std::string& dataDir);

// $XDG_DATA_HOME/dustriders, else ~/.local/share/dustriders. Empty when neither is known.
std::string defaultDataDir();
// $XDG_CACHE_HOME/dustriders, else ~/.cache/dustriders: what the game can make again and keeps
// to start faster. Empty when neither is known.
std::string defaultCacheDir();

}  // namespace dr

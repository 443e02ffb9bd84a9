#pragma once
// The saved game on disk: one SQLite file holding a single STRICT table of (key, type, value),
// in WAL mode with synchronous=NORMAL (in the browser a rollback journal, see the .cpp), so a
// killed process keeps every committed batch and never leaves a file that cannot be opened. Each write() is one transaction through statements
// prepared once. Rows read back must agree with their type column; a row that does not (hand
// edits, another tool, a float that is not finite) is skipped and reported, never converted.
//
// Opening does not decide what to do with a bad file: it only tells NotAStore (move it aside)
// from CannotOpen (leave it alone); store_open.h makes that choice.
//
// A write never waits more than a few milliseconds for another program's lock: it gives up and
// the changes go with the next flush. The journal is folded into the file every few dozen pages
// and kept short, and a write that finds the disk full folds it in and tries once more, so a
// disk with room for the store itself keeps every write.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dr {

class SqlitePrefsBackend : public PrefsBackend {
public:
  enum class OpenStatus {
    Ok,
    NotAStore,   // the file is garbage, damaged, a database without our table, or one whose own
                 // header says it cannot be written
    CannotOpen,  // missing, unreadable, locked by another run, not ours to write, or the disk
                 // refuses the journal
  };
  struct OpenResult {
    std::unique_ptr<SqlitePrefsBackend> backend;  // set only when status == Ok
    OpenStatus status = OpenStatus::CannotOpen;
    std::string reason;  // why not Ok, for the log line
  };

  // Opens an existing store file. It is checked (schema, PRAGMA quick_check, a write that is
  // rolled back) before anything is written to it, so a file rejected as NotAStore keeps its
  // bytes, and its -wal is not folded in.
  static OpenResult open(const std::string& path);
  // Every entry of an existing store that cannot be opened for writing (a read-only folder or
  // file, a full disk), read without writing anything. Null, with the reason, when it cannot be
  // read either.
  static std::optional<std::vector<PrefEntry>> readCopy(const std::string& path, std::string& reason);
  // Creates a fresh store at `path`, which must not exist yet. The file is built under a
  // temporary name and renamed into place, so a crash mid-creation leaves no half-made store.
  // False (with the reason) on failure; an existing file at `path` is never replaced.
  static bool create(const std::string& path, std::string& reason);

  ~SqlitePrefsBackend() override;
  SqlitePrefsBackend(const SqlitePrefsBackend&) = delete;
  SqlitePrefsBackend& operator=(const SqlitePrefsBackend&) = delete;

  std::vector<PrefEntry> loadAll() override;
  WriteOutcome write(const std::vector<PrefEntry>& changed) override;

  const std::string& path() const { return path_; }

private:
  SqlitePrefsBackend(sqlite3* db, std::string path);
  bool prepare(std::string& reason);
  struct Failure {
    int rc = 0;  // 0: the batch was written
    const char* what = nullptr;
    std::string reason;  // SQLite's message, read before the rollback replaces it
  };
  // One transaction of the batch; rolled back when a step fails.
  Failure writeBatch(const std::vector<PrefEntry>& changed);
  Failure fail(int rc, const char* what);

  sqlite3* db_ = nullptr;
  std::string path_;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* selectAll_ = nullptr;
  // A disk that keeps refusing writes would otherwise log one line per flush.
  bool failing_ = false;
};

}  // namespace dr

#pragma once
// The saved game on disk: one SQLite file holding a single STRICT table of (key, type, value),
// in WAL mode with synchronous=NORMAL, so a killed process keeps every committed batch and never
// leaves a file that cannot be opened. Each write() is one transaction through statements
// prepared once. Rows read back must agree with their type column; a row that does not (hand
// edits, another tool, a float that is not finite) is skipped and reported, never converted.
//
// Opening does not decide what to do with a bad file: it only tells NotAStore (move it aside)
// from CannotOpen (leave it alone); store_open.h makes that choice.
#include <memory>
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
    NotAStore,   // the file is garbage, damaged, or a database without our table
    CannotOpen,  // missing, unreadable, locked by another run, or the folder is read-only
  };
  struct OpenResult {
    std::unique_ptr<SqlitePrefsBackend> backend;  // set only when status == Ok
    OpenStatus status = OpenStatus::CannotOpen;
    std::string reason;  // why not Ok, for the log line
  };

  // Opens an existing store file. It is checked (schema, PRAGMA quick_check) before anything is
  // written to it, so a file rejected as NotAStore keeps its bytes, and its -wal is not folded in.
  static OpenResult open(const std::string& path);
  // Creates a fresh store at `path`, which must not exist yet. The file is built under a
  // temporary name and renamed into place, so a crash mid-creation leaves no half-made store.
  // False (with the reason) on failure; an existing file at `path` is never replaced.
  static bool create(const std::string& path, std::string& reason);

  ~SqlitePrefsBackend() override;
  SqlitePrefsBackend(const SqlitePrefsBackend&) = delete;
  SqlitePrefsBackend& operator=(const SqlitePrefsBackend&) = delete;

  std::vector<PrefEntry> loadAll() override;
  bool write(const std::vector<PrefEntry>& changed) override;

  const std::string& path() const { return path_; }

private:
  SqlitePrefsBackend(sqlite3* db, std::string path);
  bool prepare(std::string& reason);
  bool fail(const char* what);  // logs the first failure of a run of failures, returns false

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

#include "platform/sqlite_prefs_backend.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/log.h"
#include "platform/file_rename.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/data_folder_sync.h"
#endif

namespace dr {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    // Spelled with OR: an IN list here opens a temporary table on every row written.
    "type TEXT NOT NULL CHECK (type = 'int' OR type = 'float' OR type = 'string'), "
    "value ANY"
    ") STRICT, WITHOUT ROWID";
// What pragma_table_info reports for kSchema; anything else is somebody else's table.
constexpr std::string_view kColumns = "key:TEXT:1,type:TEXT:0,value:ANY:0";

// How long opening waits for another run's lock, before any frame runs; a write during play
// waits a few milliseconds at most and leaves its batch to the next flush.
constexpr int kOpenWaitMs = 2000;
constexpr int kWriteWaitMs = 3;
// The journal is folded into the file once it holds this many pages, and cut back to this size
// after, so it stays small however long the game runs.
constexpr int kCheckpointPages = 32;
constexpr int kJournalLimitBytes = kCheckpointPages * 4096;

#ifdef __EMSCRIPTEN__
// In the browser the file system lives in memory and reaches IndexedDB only when the page syncs
// it, which it does between frames, never inside a transaction: what is kept is always a
// committed state, whatever the journal. WAL would not hold there anyway: its index is shared
// memory mapped from the -shm file, and Emscripten maps a private copy of a file. A rollback
// journal that is deleted at each commit leaves one file, the store, for every sync.
constexpr const char* kJournalMode = "delete";
#else
constexpr const char* kJournalMode = "wal";
#endif

// Faults that say the bytes are not a store, as opposed to faults of access (permissions,
// locks, a read-only folder, a full disk) where moving the file aside would lose a good saved
// game. Every statement run while opening is our own and valid, so a plain SQLITE_ERROR there
// ("unsupported file format") is the file's; so is a plain SQLITE_READONLY on a file we may
// write, which comes from its header. The extended read-only codes are about the journal or
// the folder.
bool meansNotAStore(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
         rc == SQLITE_ERROR || rc == SQLITE_READONLY;
}

std::string sqliteReason(sqlite3* db, int rc) {
  return fmt::format("{} ({})", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc);
}

// Runs a one-value query. Returns the SQLite code of the step that ended it.
int queryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  out.clear();
  rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    if (auto* t = sqlite3_column_text(st, 0)) out.assign(reinterpret_cast<const char*>(t));
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  return rc;
}

// A short, printable account of a stored value for the log.
// `stored` is the column's type read before any conversion; SQLite leaves it undefined after.
std::string describe(sqlite3_stmt* st, int col, int stored) {
  switch (stored) {
    case SQLITE_INTEGER: return fmt::format("integer {}", sqlite3_column_int64(st, col));
    case SQLITE_FLOAT: return fmt::format("real {}", sqlite3_column_double(st, col));
    case SQLITE_NULL: return "NULL";
    case SQLITE_BLOB: return fmt::format("blob of {} bytes", sqlite3_column_bytes(st, col));
    default: break;
  }
  auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  std::string_view s(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, col)));
  constexpr size_t kShown = 40;
  return fmt::format("text '{}{}'", s.substr(0, kShown), s.size() > kShown ? "..." : "");
}

void removeWithSidecars(const std::string& path) {
  ::unlink(path.c_str());
  ::unlink((path + "-wal").c_str());
  ::unlink((path + "-shm").c_str());
}

void syncFolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The checks every store passes before it is read: our table, exactly, and a clean quick_check.
// Returns SQLITE_OK, or the code that rejects it with the reason.
int checkStore(sqlite3* db, std::string& why) {
  std::string columns;
  int rc = queryText(db,
                     "SELECT group_concat(name || ':' || type || ':' || pk, ',') FROM "
                     "(SELECT * FROM pragma_table_info('prefs') ORDER BY cid)",
                     columns);
  if (rc != SQLITE_OK) {
    why = sqliteReason(db, rc);
    return rc;
  }
  std::string strict;
  rc = queryText(db, "SELECT strict FROM pragma_table_list('prefs') WHERE schema = 'main'", strict);
  if (rc != SQLITE_OK) {
    why = sqliteReason(db, rc);
    return rc;
  }
  if (columns != kColumns || strict != "1") {
    why = columns.empty() ? "the database has no prefs table" : "the prefs table is not ours (" + columns + ")";
    return SQLITE_NOTADB;
  }
  std::string check;
  rc = queryText(db, "PRAGMA quick_check", check);
  if (rc != SQLITE_OK) {
    why = sqliteReason(db, rc);
    return rc;
  }
  if (check != "ok") {
    // The report spans lines; the log wants one.
    std::replace(check.begin(), check.end(), '\n', ' ');
    why = "quick_check: " + check;
    return SQLITE_CORRUPT;
  }
  return SQLITE_OK;
}

// A write that is rolled back at once: a header that makes the file read-only shows only here.
// Another program holding the lock says nothing about the file, so it passes.
int probeWrite(sqlite3* db, std::string& why) {
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE; DELETE FROM prefs WHERE 0;", nullptr, nullptr, nullptr);
  if ((rc & 0xff) == SQLITE_BUSY) rc = SQLITE_OK;
  if (rc != SQLITE_OK) why = sqliteReason(db, rc);  // before the rollback replaces the message
  if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

// "file:" form of a path, for the URI parameters SQLite takes no other way.
std::string fileUri(const std::string& path) {
  std::string out = "file:";
  for (char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '%' || c == '?' || c == '#' || c <= 0x20 || c >= 0x7f) out += fmt::format("%{:02X}", c);
    else out += ch;
  }
  return out;
}

}  // namespace

SqlitePrefsBackend::SqlitePrefsBackend(sqlite3* db, std::string path)
    : db_(db), path_(std::move(path)) {}

SqlitePrefsBackend::~SqlitePrefsBackend() {
  for (auto* st : {begin_, commit_, rollback_, upsert_, selectAll_}) sqlite3_finalize(st);
  sqlite3_close_v2(db_);
}

SqlitePrefsBackend::OpenResult SqlitePrefsBackend::open(const std::string& path) {
  OpenResult r;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    r.status = meansNotAStore(rc) ? OpenStatus::NotAStore : OpenStatus::CannotOpen;
    r.reason = sqliteReason(db, rc);
    sqlite3_close_v2(db);
    return r;
  }
  // Owns db from here on, so every early return closes it.
  std::unique_ptr<SqlitePrefsBackend> b(new SqlitePrefsBackend(db, path));
  sqlite3_extended_result_codes(db, 1);
  // Until the file is accepted, closing must not fold a -wal into it: a rejected file is kept
  // exactly as found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Another run of the game holding a write lock is not a damaged file.
  sqlite3_busy_timeout(db, kOpenWaitMs);

  auto reject = [&](int code, std::string why) {
    r.status = meansNotAStore(code) ? OpenStatus::NotAStore : OpenStatus::CannotOpen;
    r.reason = std::move(why);
    return std::move(r);
  };
  // SQLite opens a file it may not write read-only without a word; that is access, not damage.
  if (sqlite3_db_readonly(db, "main") == 1) return reject(SQLITE_PERM, "the file is not ours to write");

  std::string why;
  rc = checkStore(db, why);
  if (rc != SQLITE_OK) return reject(rc, why);
  // From here on nothing waits for another program's lock: the probe passes a busy store.
  sqlite3_busy_timeout(db, kWriteWaitMs);
  rc = probeWrite(db, why);
  if (rc != SQLITE_OK) return reject(rc, why);

  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  std::string mode;
  rc = queryText(db, fmt::format("PRAGMA journal_mode={}", kJournalMode).c_str(), mode);
  if (rc != SQLITE_OK) return reject(rc, sqliteReason(db, rc));
  if (mode != kJournalMode)
    return reject(SQLITE_CANTOPEN, fmt::format("cannot switch to journal mode {} (journal mode {})", kJournalMode, mode));
  const std::string pragmas =
      fmt::format("PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit={};", kJournalLimitBytes);
  rc = sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return reject(rc, sqliteReason(db, rc));
  sqlite3_wal_autocheckpoint(db, kCheckpointPages);

  if (!b->prepare(why)) return reject(SQLITE_CANTOPEN, why);
  r.status = OpenStatus::Ok;
  r.backend = std::move(b);
  return r;
}

std::optional<std::vector<PrefEntry>> SqlitePrefsBackend::readCopy(const std::string& path, std::string& reason) {
  // Read-only, SQLite still wants to make the -shm beside the file. Where it cannot (a
  // read-only folder, a full disk) and no -wal holds anything, the file alone is the whole store.
  struct stat st;
  const bool journal = ::stat((path + "-wal").c_str(), &st) == 0 && st.st_size > 0;
  for (const bool fileAlone : {false, true}) {
    if (fileAlone && journal) break;
    const std::string name = fileAlone ? fileUri(path) + "?immutable=1" : path;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (fileAlone ? SQLITE_OPEN_URI : 0), nullptr);
    std::unique_ptr<SqlitePrefsBackend> b(new SqlitePrefsBackend(db, path));
    if (rc != SQLITE_OK) {
      reason = sqliteReason(db, rc);
      continue;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kOpenWaitMs);
    rc = checkStore(db, reason);
    if (rc != SQLITE_OK || !b->prepare(reason)) continue;
    return b->loadAll();
  }
  return std::nullopt;
}

bool SqlitePrefsBackend::create(const std::string& path, std::string& reason) {
  const std::string tmp = fmt::format("{}.tmp-{}", path, ::getpid());
  removeWithSidecars(tmp);  // a leftover of an earlier run that had our pid
  int fd = ::open(tmp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) {
    reason = fmt::format("cannot create {}: {}", tmp, std::strerror(errno));
    return false;
  }
  ::close(fd);

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) {
    // FULL here: the file must be complete on disk before the rename makes it the store.
    const std::string sql = fmt::format("PRAGMA synchronous=FULL; {}; PRAGMA journal_mode={};", kSchema, kJournalMode);
    rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) reason = fmt::format("cannot build {}: {}", tmp, sqliteReason(db, rc));
  // Closing checkpoints the -wal into the file and removes it.
  if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK) {
    rc = SQLITE_ERROR;
    reason = fmt::format("cannot close {}", tmp);
  }
  if (rc != SQLITE_OK) {
    removeWithSidecars(tmp);
    return false;
  }

  const int err = renameNoReplace(tmp, path);
  if (err != 0) removeWithSidecars(tmp);
  // Another run got there first; its store is as fresh as ours.
  if (err != 0 && err != EEXIST) {
    reason = fmt::format("cannot move {} into place: {}", tmp, std::strerror(err));
    return false;
  }
  syncFolderOf(path);
  return true;
}

bool SqlitePrefsBackend::prepare(std::string& reason) {
  struct Item {
    sqlite3_stmt** st;
    const char* sql;
  };
  const Item items[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&upsert_,
       "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&selectAll_, "SELECT key, type, value FROM prefs"},
  };
  for (const auto& it : items) {
    int rc = sqlite3_prepare_v3(db_, it.sql, -1, SQLITE_PREPARE_PERSISTENT, it.st, nullptr);
    if (rc != SQLITE_OK) {
      reason = fmt::format("cannot prepare '{}': {}", it.sql, sqliteReason(db_, rc));
      return false;
    }
  }
  return true;
}

std::vector<PrefEntry> SqlitePrefsBackend::loadAll() {
  std::vector<PrefEntry> out;
  int rc;
  while ((rc = sqlite3_step(selectAll_)) == SQLITE_ROW) {
    auto* k = reinterpret_cast<const char*>(sqlite3_column_text(selectAll_, 0));
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(selectAll_, 0)));
    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(selectAll_, 1));
    std::string_view type(t ? t : "");
    const int stored = sqlite3_column_type(selectAll_, 2);

    const char* bad = nullptr;
    // Values are fetched only in their stored type, so nothing is converted behind our back.
    if (type == "int") {
      if (stored != SQLITE_INTEGER) {
        bad = "not an integer";
      } else if (int64_t v = sqlite3_column_int64(selectAll_, 2); v < INT32_MIN || v > INT32_MAX) {
        bad = "beyond 32 bits";
      } else {
        out.push_back({std::move(key), static_cast<int32_t>(v)});
      }
    } else if (type == "float") {
      if (stored != SQLITE_FLOAT) {
        bad = "not a real number";
      } else if (double v = sqlite3_column_double(selectAll_, 2); !std::isfinite(v)) {
        bad = "not finite";
      } else if (std::fabs(v) > FLT_MAX) {
        bad = "beyond 32-bit float range";
      } else {
        out.push_back({std::move(key), static_cast<float>(v)});
      }
    } else if (type == "string") {
      if (stored != SQLITE_TEXT) {
        bad = "not text";
      } else {
        auto* s = reinterpret_cast<const char*>(sqlite3_column_text(selectAll_, 2));
        out.push_back({std::move(key), std::string(s, static_cast<size_t>(sqlite3_column_bytes(selectAll_, 2)))});
      }
    } else {
      bad = "unknown type";
    }
    if (bad)
      Log::error("saved game {}: key \"{}\" skipped: {} row holds {}, {}", path_, key, type,
                 describe(selectAll_, 2, stored), bad);
  }
  if (rc != SQLITE_DONE)
    Log::error("saved game {}: reading stopped after {} keys: {}", path_, out.size(), sqliteReason(db_, rc));
  sqlite3_reset(selectAll_);
  return out;
}

SqlitePrefsBackend::Failure SqlitePrefsBackend::fail(int rc, const char* what) {
  Failure f{rc, what, sqliteReason(db_, rc)};
  if (sqlite3_get_autocommit(db_) == 0) {
    sqlite3_step(rollback_);
    sqlite3_reset(rollback_);
  }
  return f;
}

SqlitePrefsBackend::Failure SqlitePrefsBackend::writeBatch(const std::vector<PrefEntry>& changed) {
  int rc = sqlite3_step(begin_);
  sqlite3_reset(begin_);
  if (rc != SQLITE_DONE) return fail(rc, "beginning a write");

  for (const auto& e : changed) {
    sqlite3_bind_text64(upsert_, 1, e.key.data(), e.key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (auto* i = std::get_if<int32_t>(&e.value)) {
      sqlite3_bind_text(upsert_, 2, "int", 3, SQLITE_STATIC);
      sqlite3_bind_int(upsert_, 3, *i);
    } else if (auto* f = std::get_if<float>(&e.value)) {
      if (!std::isfinite(*f)) {
        // SQLite would store NaN as NULL: keep the last good value on disk instead.
        Log::error("saved game {}: key \"{}\" not saved: float {} is not finite", path_, e.key, *f);
        continue;
      }
      sqlite3_bind_text(upsert_, 2, "float", 5, SQLITE_STATIC);
      sqlite3_bind_double(upsert_, 3, *f);
    } else {
      const auto& s = std::get<std::string>(e.value);
      sqlite3_bind_text(upsert_, 2, "string", 6, SQLITE_STATIC);
      sqlite3_bind_text64(upsert_, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    if (rc != SQLITE_DONE) return fail(rc, "writing a key");
  }

  rc = sqlite3_step(commit_);
  sqlite3_reset(commit_);
  if (rc != SQLITE_DONE) return fail(rc, "committing a write");
  return {};
}

WriteOutcome SqlitePrefsBackend::write(const std::vector<PrefEntry>& changed) {
  if (changed.empty()) return WriteOutcome::Written;
  Failure f = writeBatch(changed);
  // No room for the journal to grow (a full disk; a file-size limit, which SQLite reports as a
  // failed write).
  if ((f.rc & 0xff) == SQLITE_FULL || f.rc == SQLITE_IOERR_WRITE) {
    // The journal holds pages the file already has room for: fold them in, so that the next
    // write starts the journal over in the space it already takes, and try once more.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    f = writeBatch(changed);
  }
  if (f.rc == 0) {
    if (failing_) Log::info("saved game {}: writes work again", path_);
    failing_ = false;
#ifdef __EMSCRIPTEN__
    syncDataFolder();
#endif
    return WriteOutcome::Written;
  }
  if (!failing_)
    Log::error("saved game {}: {} failed: {}; keeping changes in memory and retrying", path_, f.what, f.reason);
  failing_ = true;
  return (f.rc & 0xff) == SQLITE_BUSY ? WriteOutcome::Deferred : WriteOutcome::Failed;
}

}  // namespace dr

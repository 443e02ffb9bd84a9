// The saved game when the disk misbehaves: damaged files are moved aside with their journal and
// a fresh store starts; a data folder we may not write leaves the game in memory; a writer
// killed at any moment leaves a store that opens with a consistent prefix of its batches.
#include <grp.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/prefs.h"
#include "platform/store_open.h"
#include "support/child_exit.h"

namespace dr {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/dr_store_XXXXXX";
    path = ::mkdtemp(tmpl);
    // Others may pass through, so an unprivileged child can reach the folders inside.
    ::chmod(path.c_str(), 0755);
  }
  ~TempDir() {
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(path, ec)) ::chmod(e.path().c_str(), 0700);
    fs::remove_all(path);
  }
};

struct LogCapture {
  std::vector<std::string> errors;
  LogCapture() {
    Log::setSink([this](LogLevel l, std::string_view line) {
      if (l == LogLevel::Error) errors.emplace_back(line);
    });
  }
  ~LogCapture() { Log::setSink({}); }
};

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const std::string& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// A real store with enough rows to span many pages, closed cleanly (no -wal left).
void writeRealStore(const std::string& dir) {
  auto r = openStore(dir);
  ASSERT_TRUE(r.backend);
  Prefs p(std::move(r.backend));
  for (int i = 0; i < 300; ++i) p.setString(fmt::format("key{:03}", i), std::string(200, char('a' + i % 26)));
  ASSERT_TRUE(p.flush());
}

void sqlExec(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

struct DamageCase {
  const char* name;
  std::function<void(const std::string& dir)> make;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// A real store with `bytes` written over its header at `at`.
std::function<void(const std::string& dir)> patchedHeader(std::size_t at, std::string bytes) {
  return [at, bytes](const std::string& dir) {
    writeRealStore(dir);
    std::string file = slurp(storePath(dir));
    file.replace(at, bytes.size(), bytes);
    spit(storePath(dir), file);
  };
}

const DamageCase kDamage[] = {
    {"Garbage",
     [](const std::string& dir) {
       std::mt19937 rng(7);
       std::string bytes(8192, '\0');
       for (auto& c : bytes) c = static_cast<char>(rng());
       spit(storePath(dir), bytes);
     }},
    {"Text", [](const std::string& dir) { spit(storePath(dir), "coins=100\nplayer=2\n"); }},
    {"ZeroLength", [](const std::string& dir) { spit(storePath(dir), ""); }},
    {"TruncatedToHalf",
     [](const std::string& dir) {
       writeRealStore(dir);
       fs::resize_file(storePath(dir), fs::file_size(storePath(dir)) / 2);
     }},
    {"TruncatedInsideHeader",
     [](const std::string& dir) {
       writeRealStore(dir);
       fs::resize_file(storePath(dir), 50);
     }},
    {"DamagedPage",
     [](const std::string& dir) {
       writeRealStore(dir);
       std::string bytes = slurp(storePath(dir));
       ASSERT_GT(bytes.size(), 5u * 4096);
       std::fill(bytes.begin() + 3 * 4096, bytes.begin() + 4 * 4096, '\xAB');
       spit(storePath(dir), bytes);
     }},
    {"ForeignSchema",
     [](const std::string& dir) {
       sqlExec(storePath(dir), "CREATE TABLE scores(id INTEGER PRIMARY KEY, name TEXT); INSERT INTO scores VALUES(1,'x')");
     }},
    {"PrefsTableOfAnotherShape",
     [](const std::string& dir) {
       sqlExec(storePath(dir), "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES('coins', 5)");
     }},
    // Headers SQLite reads and then refuses to write (a write version past 2) or to use at all
    // (a schema format it does not know): the file itself is at fault, not our access to it.
    {"HeaderWriteVersionThree", patchedHeader(18, "\x03")},
    {"HeaderWriteVersionFF", patchedHeader(18, "\xff")},
    {"SchemaFormatFF", patchedHeader(44, "\xff\xff\xff\xff")},
    {"SchemaFormatFive", patchedHeader(44, std::string("\0\0\0\x05", 4))},
    {"FreelistTrunkPastTheEnd", patchedHeader(32, std::string("\0\0\x10\0", 4))},
};

class StoreDamaged : public ::testing::TestWithParam<DamageCase> {};

TEST_P(StoreDamaged, IsMovedAsideWithItsJournalAndAFreshStoreWorks) {
  TempDir tmp;
  const std::string dir = tmp.path + "/dustriders";
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  GetParam().make(dir);
  const std::string file = storePath(dir);
  spit(file + "-wal", "wal bytes of the damaged store");
  spit(file + "-shm", "shm bytes");
  const std::string original = slurp(file);

  LogCapture log;
  StoreOpenResult r = openStore(dir);
  ASSERT_TRUE(r.backend) << r.message;
  EXPECT_NE(r.message.find("moved it aside"), std::string::npos) << r.message;
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_EQ(log.errors[0], r.message);

  std::vector<std::string> aside;
  const std::regex stamped(R"(prefs\.sqlite\.corrupt-\d{8}T\d{6}Z)");
  for (const auto& n : namesIn(dir))
    if (std::regex_match(n, stamped)) aside.push_back(n);
  ASSERT_EQ(aside.size(), 1u) << ::testing::PrintToString(namesIn(dir));
  const std::string moved = dir + "/" + aside[0];
  EXPECT_NE(r.message.find(moved), std::string::npos);
  EXPECT_EQ(slurp(moved), original);
  EXPECT_EQ(slurp(moved + "-wal"), "wal bytes of the damaged store");
  EXPECT_TRUE(fs::exists(moved + "-shm"));

  {
    Prefs p(std::move(r.backend));
    EXPECT_TRUE(p.entries().empty());
    p.setInt("coins", 9);
    ASSERT_TRUE(p.flush());
  }
  StoreOpenResult again = openStore(dir);
  ASSERT_TRUE(again.backend);
  EXPECT_EQ(again.message, "");
  EXPECT_EQ(Prefs(std::move(again.backend)).getInt("coins"), 9);
  EXPECT_EQ(slurp(moved), original);
}

INSTANTIATE_TEST_SUITE_P(Store, StoreDamaged, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreRecovery, AnEarlierMovedAsideCopyIsNeverReplaced) {
  TempDir tmp;
  for (const char* bytes : {"first garbage", "second garbage"}) {
    spit(storePath(tmp.path), bytes);
    ASSERT_TRUE(openStore(tmp.path).backend);
  }
  std::vector<std::string> kept;
  for (const auto& n : namesIn(tmp.path))
    if (n.find(".corrupt-") != std::string::npos) kept.push_back(slurp(tmp.path + "/" + n));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first garbage", "second garbage"}));
}

TEST(StoreRecovery, JournalWithoutItsStoreIsMovedAsideNotReplayed) {
  TempDir tmp;
  spit(storePath(tmp.path) + "-wal", "journal of a store someone deleted");
  LogCapture log;
  auto r = openStore(tmp.path);
  ASSERT_TRUE(r.backend);
  EXPECT_EQ(log.errors.size(), 1u);
  EXPECT_FALSE(fs::exists(storePath(tmp.path) + "-wal") &&
               slurp(storePath(tmp.path) + "-wal") == "journal of a store someone deleted");
  bool kept = false;
  for (const auto& n : namesIn(tmp.path))
    kept = kept || (n.find(".orphan-") != std::string::npos &&
                    slurp(tmp.path + "/" + n) == "journal of a store someone deleted");
  EXPECT_TRUE(kept) << ::testing::PrintToString(namesIn(tmp.path));
}

struct UnusableCase {
  const char* name;
  // Builds the folders (as the test's own user) and returns the data folder to open.
  std::function<std::string(const std::string& root)> make;
};

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

const UnusableCase kUnusable[] = {
    {"FolderNotWritable",
     [](const std::string& root) {
       std::string d = root + "/dustriders";
       ::mkdir(d.c_str(), 0555);
       return d;
     }},
    {"MissingFolderUnderLockedParent",
     [](const std::string& root) {
       std::string parent = root + "/share";
       ::mkdir(parent.c_str(), 0555);
       return parent + "/dustriders";
     }},
    {"StoreNotReadableInLockedFolder",
     [](const std::string& root) {
       std::string d = root + "/dustriders";
       EXPECT_TRUE(openStore(d).backend);
       ::chmod(d.c_str(), 0555);
       return d;
     }},
    // The folder is fine but the file is not ours to read: a good saved game must not be moved
    // aside for that.
    {"StoreNotReadableInOpenFolder",
     [](const std::string& root) {
       std::string d = root + "/dustriders";
       EXPECT_TRUE(openStore(d).backend);
       ::chmod(d.c_str(), 0777);
       ::chmod(storePath(d).c_str(), 0);
       return d;
     }},
    {"PlainFileWhereTheFolderShouldBe",
     [](const std::string& root) {
       spit(root + "/dustriders", "not a folder");
       return root + "/dustriders";
     }},
    {"PlainFileWhereAParentShouldBe",
     [](const std::string& root) {
       spit(root + "/share", "not a folder");
       return root + "/share/dustriders";
     }},
};

class StoreUnusableFolder : public ::testing::TestWithParam<UnusableCase> {};

constexpr int kSkip = 77;

// Root writes everywhere whatever the modes say, so a root run tries as "nobody".
bool becomeUnprivileged() {
  if (::geteuid() != 0) return true;
  const uid_t nobody = 65534;
  return ::setgroups(0, nullptr) == 0 && ::setresgid(nobody, nobody, nobody) == 0 &&
         ::setresuid(nobody, nobody, nobody) == 0 && ::geteuid() == nobody;
}

TEST_P(StoreUnusableFolder, GameRunsOnAnInMemoryStoreAndSaysSoOnce) {
  TempDir tmp;
  const std::string dir = GetParam().make(tmp.path);
  const auto before = namesIn(tmp.path);
  const std::string storeBytes = fs::exists(storePath(dir)) ? slurp(storePath(dir)) : "";

  const int code = test::exitCodeOfChild([&] {
    if (!becomeUnprivileged()) ::_exit(kSkip);
    LogCapture log;
    StoreOpenResult r = openStore(dir);
    int bad = 0;
    if (r.backend) bad |= 1;
    if (r.message.empty()) bad |= 2;
    if (log.errors.size() != 1 || log.errors[0] != r.message) bad |= 4;
    Prefs p(std::move(r.backend));
    p.setInt("coins", 4);
    if (!p.flush() || p.getInt("coins") != 4) bad |= 8;
    ::_exit(bad);
  });
  ASSERT_NE(code, -1);
  if (code == kSkip) GTEST_SKIP() << "cannot drop to an unprivileged user here";
  EXPECT_EQ(code, 0) << "1: backend set, 2: no message, 4: not one error line, 8: memory store";
  EXPECT_EQ(namesIn(tmp.path), before);
  if (!storeBytes.empty()) {
    EXPECT_EQ(slurp(storePath(dir)), storeBytes);
  }
  if (fs::is_directory(dir)) {
    for (const auto& n : namesIn(dir)) EXPECT_EQ(n.find("corrupt"), std::string::npos) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Store, StoreUnusableFolder, ::testing::ValuesIn(kUnusable),
                         [](const auto& info) { return std::string(info.param.name); });

// The store is there and readable, but this run may not write it: the run starts from what it
// holds, in memory, says so once, and leaves every file as it was.
struct ReadOnlyCase {
  const char* name;
  void (*lock)(const std::string& dir);
  bool journalHoldsTheLastWrite;  // the writer was killed: its last batch is only in the -wal
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

const ReadOnlyCase kReadOnly[] = {
    {"FolderReadOnly", [](const std::string& d) { ::chmod(d.c_str(), 0555); }, false},
    {"FolderReadOnlyWithAJournal", [](const std::string& d) { ::chmod(d.c_str(), 0555); }, true},
    {"FileReadOnly", [](const std::string& d) { ::chmod(storePath(d).c_str(), 0444); }, false},
};

class StoreReadOnly : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(StoreReadOnly, RunStartsFromTheStoredGameInMemoryAndSaysSoOnce) {
  TempDir tmp;
  ::chmod(tmp.path.c_str(), 0777);  // the unprivileged child makes its folder here
  const std::string dir = tmp.path + "/dustriders";
  const int code = test::exitCodeOfChild([&] {
    if (!becomeUnprivileged()) ::_exit(kSkip);
    auto first = openStore(dir);
    if (!first.backend) ::_exit(100);
    auto writer = std::make_unique<Prefs>(std::move(first.backend));
    writer->setInt("coins", 31);
    writer->setString("playername", "Ana");
    if (!writer->flush()) ::_exit(101);
    // Left open, as by a killed run: the batch stays in the -wal.
    if (GetParam().journalHoldsTheLastWrite) (void)writer.release();
    else writer.reset();
    GetParam().lock(dir);
    // The store and its journal; SQLite may make a -shm beside them to read.
    auto saved = [&] { return slurp(storePath(dir)) + "|" + slurp(storePath(dir) + "-wal"); };
    const std::string before = saved();

    LogCapture log;
    StoreOpenResult r = openStore(dir);
    int bad = 0;
    if (r.backend) bad |= 1;
    if (r.message.find("cannot be written") == std::string::npos) bad |= 2;
    if (log.errors.size() != 1 || log.errors[0] != r.message) bad |= 4;
    Prefs p;
    p.keepInMemory(std::move(r.stored));
    if (p.getInt("coins") != 31 || p.getString("playername") != "Ana") bad |= 8;
    if (saved() != before) bad |= 16;
    for (const auto& n : namesIn(dir))
      if (n.find("corrupt") != std::string::npos) bad |= 16;
    ::_exit(bad);
  });
  ASSERT_NE(code, -1);
  if (code == kSkip) GTEST_SKIP() << "cannot drop to an unprivileged user here";
  EXPECT_EQ(code, 0)
      << "1: backend set, 2: message, 4: not one error line, 8: stored game not read, 16: files changed, "
         "100+: set-up";
}

INSTANTIATE_TEST_SUITE_P(Store, StoreReadOnly, ::testing::ValuesIn(kReadOnly),
                         [](const auto& info) { return std::string(info.param.name); });

// A file-size limit stands in for a nearly full disk: the -wal may not grow past it. A write that
// finds no room folds the journal into the file and writes over it, so every batch lands.
// (The whole game on a real 64 KiB disk: FaultStore.TinyDiskKeepsEveryCoinOfALongSession.)
TEST(StoreRecovery, ADiskWithRoomForTheStoreKeepsEveryWrite) {
  TempDir tmp;
  const int code = test::exitCodeOfChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    LogCapture log;
    {
      auto r = openStore(tmp.path);
      if (!r.backend) ::_exit(100);
      Prefs p(std::move(r.backend));
      p.setString("playername", "Ana");
      if (!p.flush()) ::_exit(101);
      // Room for the store and its -shm as they are now, and for three pages of journal.
      struct rlimit lim {};
      ::getrlimit(RLIMIT_FSIZE, &lim);
      const rlim_t unlimited = lim.rlim_cur;
      lim.rlim_cur = 16 * 1024;
      ::setrlimit(RLIMIT_FSIZE, &lim);
      for (int32_t coins = 1; coins <= 300; ++coins) {
        p.setInt("coins", coins);
        if (!p.flush()) ::_exit(1);
      }
      if (p.takeSavingTrouble() != SavingTrouble::None) ::_exit(2);
      lim.rlim_cur = unlimited;  // a fresh -shm is larger than the limit
      ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    auto again = openStore(tmp.path);
    if (!again.backend || Prefs(std::move(again.backend)).getInt("coins") != 300) ::_exit(4);
    ::_exit(log.errors.empty() ? 0 : 8);
  });
  ASSERT_NE(code, -1);
  EXPECT_EQ(code, 0) << "1: a flush failed, 2: notice raised, 4: not on disk, 8: errors logged";
}

// A disk that refuses outright: one line with SQLite's own account of the fault, the batch kept,
// and the player's notice raised once.
TEST(StoreRecovery, FailedWriteIsLoggedOnceWithItsRealErrorAndRaisesTheNotice) {
  TempDir tmp;
  const int code = test::exitCodeOfChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    LogCapture log;
    auto r = openStore(tmp.path);
    if (!r.backend) ::_exit(100);
    Prefs p(std::move(r.backend));
    p.setInt("coins", 1);
    if (!p.flush()) ::_exit(101);
    struct rlimit lim {16 * 1024, 16 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    // One value larger than the journal may grow.
    p.setString("playername", std::string(64 * 1024, 'n'));
    int bad = 0;
    if (p.flush() || p.flush() || !p.dirty()) bad |= 1;
    if (log.errors.size() != 1) bad |= 2;
    const std::string line = log.errors.empty() ? "" : log.errors[0];
    if (line.find("not an error") != std::string::npos || line.find("disk") == std::string::npos) bad |= 4;
    if (p.takeSavingTrouble() != SavingTrouble::WritesFailed || p.takeSavingTrouble() != SavingTrouble::None) bad |= 8;
    if (bad) std::fprintf(stderr, "logged: %s\n", line.c_str());
    ::_exit(bad);
  });
  ASSERT_NE(code, -1);
  EXPECT_EQ(code, 0) << "1: flush said written, 2: not one line, 4: not the real error, 8: notice";
}

// Another program holds the store's write lock: the frame's flush gives up within a few
// milliseconds, keeps the batch, and it lands at the first flush after the lock is let go.
TEST(StoreRecovery, AnotherProgramsLockNeverHoldsUpAFlush) {
  TempDir tmp;
  LogCapture log;
  {
    auto r = openStore(tmp.path);
    ASSERT_TRUE(r.backend);
    Prefs p(std::move(r.backend));
    p.setInt("coins", 1);
    ASSERT_TRUE(p.flush());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(storePath(tmp.path).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int32_t coins = 2; coins <= 4; ++coins) {
      p.setInt("coins", coins);
      const auto start = std::chrono::steady_clock::now();
      EXPECT_FALSE(p.flush());
      const double waitedS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // The old wait was 2 s; a frame may lose a few milliseconds, never a visible stall.
      EXPECT_LT(waitedS, 0.25);
    }
    EXPECT_TRUE(p.dirty());
    EXPECT_EQ(p.takeSavingTrouble(), SavingTrouble::None) << "a lock is not a failing disk";
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("database is locked"), std::string::npos) << log.errors[0];
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(p.flush());
  }
  auto again = openStore(tmp.path);
  ASSERT_TRUE(again.backend);
  EXPECT_EQ(Prefs(std::move(again.backend)).getInt("coins"), 4);
}

// The child adds one to "n" and sets "m" to the same value in every batch, as fast as it can.
[[noreturn]] void runCountingWriter(const std::string& dir) {
  auto r = openStore(dir);
  if (!r.backend) ::_exit(3);
  Prefs p(std::move(r.backend));
  for (int32_t n = p.getInt("n");;) {
    ++n;
    p.setInt("n", n);
    p.setInt("m", n);
    if (!p.flush()) ::_exit(4);
  }
}

TEST(StoreRecovery, WriterKilledAtRandomMomentsLeavesAConsistentGrowingStore) {
  TempDir tmp;
  const std::string dir = tmp.path + "/dustriders";
  std::mt19937 rng(20240611);
  // Early kills land inside the first open and the store's creation.
  std::uniform_int_distribution<int> delayUs(0, 30000);
  int32_t last = 0;
  for (int run = 0; run < 30; ++run) {
    SCOPED_TRACE(fmt::format("run {}", run));
    const int waitUs = run < 3 ? run * 300 : delayUs(rng);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) runCountingWriter(dir);
    std::this_thread::sleep_for(std::chrono::microseconds(waitUs));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);

    if (!fs::exists(storePath(dir))) continue;  // killed before the store existed
    LogCapture log;
    StoreOpenResult r = openStore(dir);
    ASSERT_TRUE(r.backend) << r.message;
    EXPECT_EQ(r.message, "");
    EXPECT_TRUE(log.errors.empty());
    Prefs p(std::move(r.backend));
    const int32_t n = p.getInt("n");
    EXPECT_EQ(p.getInt("m"), n);
    EXPECT_GE(n, last);
    last = n;
  }
  RecordProperty("final_n", last);
  EXPECT_GT(last, 0);
  for (const auto& name : namesIn(dir)) {
    EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;
    EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace dr

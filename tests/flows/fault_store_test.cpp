// The saved game under a bad disk and bad contents: damaged files, a folder the game may not
// write, a folder that is not there, a disk that fills, and values no rule of the game writes.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/mount.h>

#include <cstdlib>

#include "flows/fault_process.h"

namespace dr {
namespace {

using namespace fault;

// The promotion address is on loopback, so a menu opened by these runs asks no outside host. Tests
// extend a copy of this list through withArgs and leave the shared one as it is.
const std::vector<std::string> kQuiet = {"--headless", "--promo-url", "http://127.0.0.1:9/none"};

// Takes the first list by value, so the caller's list is copied and the extra arguments land after
// the shared ones.
std::vector<std::string> withArgs(std::vector<std::string> a, const std::vector<std::string>& more) {
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

// A store written by the game itself, holding coins 123.
void makeStore(const fs::path& dir) {
  ChildResult r = runChild(withArgs(kQuiet, {"--data-dir", dir.string(), "--set", "coins=int:123", "--frames", "3"}));
  // ASSERT_* returns from the function it stands in, which is why this helper returns void. The
  // 123 is the value later tests look for to tell an old store from a fresh one.
  ASSERT_TRUE(r.exitedWith(0)) << r.describe();
  ASSERT_TRUE(fs::exists(dir / "prefs.sqlite"));
}

// Runs SQL on a database file the way any other tool would.
void sql(const fs::path& file, const char* text) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Stays null when the statement succeeds; on failure SQLite allocates the text, and sqlite3_free
  // below releases it and accepts null as well.
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, text, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// Replaces bytes in place. Opening for both input and output keeps the rest of the file, where
// output alone would truncate it, and it does not create a missing file.
void overwrite(const fs::path& p, std::size_t at, const std::string& bytes) {
  std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(at));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each case gets its own store, which is damaged and then opened twice: the first run must set the
// file aside and start afresh, the second must find that fresh store in order.
TEST(FaultStore, DamagedStoreIsMovedAsideKeptAsFoundAndTheRunSucceeds) {
  struct Case {
    const char* name;
    void (*damage)(const fs::path& store);
  };
  // The sizes aim at parts of the SQLite format. The header is 100 bytes, so 60 cuts into it; its
  // first 16 bytes are the format's signature; with 4096-byte pages, offset 4096 is where the
  // second page starts. SQLite itself takes a zero-length file for a new, empty database, so that
  // case depends on the game noticing.
  const Case cases[] = {
      {"zero length", [](const fs::path& s) { fs::resize_file(s, 0); }},
      {"truncated to half", [](const fs::path& s) { fs::resize_file(s, fs::file_size(s) / 2); }},
      {"truncated inside the header", [](const fs::path& s) { fs::resize_file(s, 60); }},
      {"header overwritten", [](const fs::path& s) { overwrite(s, 0, std::string(16, 'X')); }},
      {"table page overwritten", [](const fs::path& s) { overwrite(s, 4096, std::string(4096, '\xff')); }},
      {"somebody else's database",
       [](const fs::path& s) {
         // Without the removal the new table would be added to the game's own store. This way the
         // file is a valid database that merely lacks the game's data.
         fs::remove(s);
         sql(s, "CREATE TABLE t(a); INSERT INTO t VALUES(1);");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir d("damaged");
    makeStore(d.path());
    const fs::path store = d / "prefs.sqlite";
    // Fold the journal in so that the damage hits the bytes the store really reads.
    sql(store, "PRAGMA wal_checkpoint(TRUNCATE);");
    // The checkpoint has already emptied the journal, so nothing is lost here. Closing the last
    // connection may have deleted these files too; remove() just returns false for a missing one.
    fs::remove(d / "prefs.sqlite-wal");
    fs::remove(d / "prefs.sqlite-shm");
    c.damage(store);
    // Taken after the damage and before the game starts, so the later comparison shows whether the
    // game changed a byte while moving the file.
    const std::string damaged = readWhole(store);

    // The new playername shows that the replacement store accepts writes, while a surviving coins
    // entry would mean that the old contents were still being read.
    ChildResult r = runChild(withArgs(kQuiet, {"--data-dir", d.str(), "--set", "playername=string:after", "--frames",
                                               "3", "--dump-prefs"}));
    ASSERT_TRUE(r.exitedWith(0)) << r.describe();
    Json dump = dumpedPrefs(r.out);
    EXPECT_EQ(dump.value("playername", ""), "after") << r.out;
    EXPECT_FALSE(dump.contains("coins")) << "a fresh store was expected: " << r.out;
    auto asides = movedAsideFiles(d.path());
    // Journal files may be moved along with the store. They are dropped from the list so that the
    // count of one applies to the database file alone.
    std::erase_if(asides, [](const std::string& n) { return n.ends_with("-wal") || n.ends_with("-shm"); });
    ASSERT_EQ(asides.size(), 1u) << r.err;
    EXPECT_EQ(readWhole(d / asides[0]), damaged) << "the damaged file must be kept exactly as found";
    EXPECT_EQ(countLines(r.err, "prefs.sqlite"), 1) << r.err;

    // This run sets no playername, so "after" can only come from what the first run saved.
    ChildResult again = runChild(withArgs(kQuiet, {"--data-dir", d.str(), "--frames", "3", "--dump-prefs"}));
    ASSERT_TRUE(again.exitedWith(0)) << again.describe();
    EXPECT_EQ(countLines(again.err, "moved"), 0) << again.err;
    EXPECT_EQ(dumpedPrefs(again.out).value("playername", ""), "after");
  }
}

// The checkpoint first puts coins 123 into the main file, so the journal being replaced holds
// nothing needed. The 10000 'w' bytes have no valid journal header, and SQLite ignores such a
// journal.
TEST(FaultStore, GarbageJournalBesideAGoodStoreLosesNothing) {
  ScratchDir d("journal");
  makeStore(d.path());
  sql(d / "prefs.sqlite", "PRAGMA wal_checkpoint(TRUNCATE);");
  writeFile(d / "prefs.sqlite-wal", std::string(10000, 'w'));
  ChildResult r = runChild(withArgs(kQuiet, {"--data-dir", d.str(), "--frames", "3", "--dump-prefs"}));
  ASSERT_TRUE(r.exitedWith(0)) << r.describe();
  EXPECT_EQ(dumpedPrefs(r.out).value("coins", -1), 123) << r.out;
}

// Whoever may run the game without write access here: an unprivileged user, or root on a
// read-only mount of the folder.
struct Lockout {
  std::string name;
  std::vector<std::string> prefix;
  // Returns false when this lockout cannot be arranged here, and the test then moves on to the
  // next one. tearDown runs only after a true result.
  bool (*setUp)(const fs::path& dir);
  void (*tearDown)(const fs::path& dir);
};

bool mountReadOnly(const fs::path& dir) {
  // Linux ignores the read-only flag on the call that creates a bind mount, so it takes a second
  // call that remounts it read-only.
  if (::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
  if (::mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    ::umount2(dir.c_str(), MNT_DETACH);
    return false;
  }
  // Permission bits do not stop root, but a read-only mount does, so this asks the system whether
  // writing is really refused.
  return ::access(dir.c_str(), W_OK) != 0;
}

// Tries the prefix on a harmless command, which fails if the tool is missing or may not switch
// user. The words are joined with spaces and go through a shell unquoted, so a prefix must not
// contain blanks or shell characters.
bool unprivilegedWorks(const std::vector<std::string>& prefix) {
  std::vector<std::string> a = prefix;
  a.insert(a.end(), {"/bin/true"});
  std::string cmd;
  for (auto& w : a) cmd += w + " ";
  return std::system((cmd + ">/dev/null 2>&1").c_str()) == 0;
}

TEST(FaultStore, DataFolderThatCannotBeWrittenRunsOnMemoryAndSaysSoOnce) {
  const std::vector<Lockout> lockouts = {
      {"setpriv nobody",
       {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"},
       [](const fs::path&) { return ::geteuid() == 0; },
       [](const fs::path&) {}},
      {"runuser nobody", {"runuser", "-u", "nobody", "--"}, [](const fs::path&) { return ::geteuid() == 0; },
       [](const fs::path&) {}},
      {"read-only bind mount", {}, mountReadOnly, [](const fs::path& d) { ::umount2(d.c_str(), MNT_DETACH); }},
  };
  // Counts the lockouts that really ran, so that a machine offering none reports a skip instead of
  // an empty pass.
  int tried = 0;
  for (const auto& l : lockouts) {
    SCOPED_TRACE(l.name);
    if (!l.prefix.empty() && !unprivilegedWorks(l.prefix)) continue;
    ScratchDir d("readonly");
    makeStore(d.path());
    const std::string before = readWhole(d / "prefs.sqlite");
    if (!l.setUp(d.path())) continue;
    ++tried;
    // Through the menu and into a race, which writes on every coin and skid.
    const fs::path script = fs::temp_directory_path() / ("dr_fault_ro_script_" + std::to_string(::getpid()));
    writeFile(script, "Menu 0.2 click OpenLevelScr\nMenu 0.3 click Level1\nMenu 0.4 click loadScene\n");
    // The child may run as another user, who must still be able to read the script.
    fs::permissions(script, fs::perms(0644));
    ChildOptions o;
    o.prefix = l.prefix;
    ChildResult r = runChild(withArgs(kQuiet, {"--data-dir", d.str(), "--dt", "0.05", "--set", "onlyone=int:2",
                                               "--set", "coins=int:9", "--autopilot", "--script", script.string(),
                                               "--seconds", "20", "--dump-prefs"}),
                             o);
    // Undone before the first ASSERT, because a failing one leaves the test at once; the mount
    // would then stay and ScratchDir could not remove the folder.
    l.tearDown(d.path());
    fs::remove(script);
    ASSERT_TRUE(r.exitedWith(0)) << r.describe();
    Json dump = dumpedPrefs(r.out);
    // The run set coins to 9 over the stored 123, so 9 or more means that the value was held in
    // memory although the folder refused it.
    EXPECT_GE(dump.value("coins", -1), 9) << r.out;
    EXPECT_EQ(dump.value("LevelNumber", -1), 1) << r.out;
    EXPECT_EQ(countLines(r.err, "memory"), 1) << r.err;
    // One fault, one line: nothing repeats per frame or per write.
    EXPECT_LE(countLines(r.err, "error:"), 3) << r.err;
    // The file must still hold the bytes read before the lockout: no write slipped through.
    EXPECT_EQ(readWhole(d / "prefs.sqlite"), before);
  }
  if (tried == 0) GTEST_SKIP() << "no unprivileged user and no read-only mount here";
}

TEST(FaultStore, MissingDataFolderIsCreatedPrivate) {
  ScratchDir d("missing");
  const fs::path deep = d / "a" / "b" / "dustriders";
  ChildResult r = runChild(withArgs(kQuiet, {"--data-dir", deep.string(), "--set", "coins=int:4", "--frames", "3",
                                             "--dump-prefs"}));
  ASSERT_TRUE(r.exitedWith(0)) << r.describe();
  EXPECT_EQ(dumpedPrefs(r.out).value("coins", -1), 4);
  // Every level the game had to create is checked, not just the last, since a parent open to
  // others would also be a wrong result.
  for (const fs::path& p : {d / "a", d / "a" / "b", deep}) {
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0) << p;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
  }
  for (const char* f : {"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm"}) {
    struct stat st {};
    // The journal files may be gone after a clean exit, so a missing one is passed over; the store
    // itself is required below.
    if (::stat((deep / f).c_str(), &st) != 0) continue;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
  }
  EXPECT_TRUE(fs::exists(deep / "prefs.sqlite"));
}

// A disk that fills in the middle of a race. Writes fail; the game says so and goes on, and
// exits normally or with a clear error, never by a signal. What reached the disk still opens.
TEST(FaultStore, FullDiskNeverEndsTheGameBySignal) {
  struct Disk {
    const char* name;
    bool tmpfs;
  };
  int tried = 0;
  // The two disks fail differently: the limit caps each file at 16 * 1024 = 16384 bytes, while the
  // tmpfs caps the whole folder at 256 KiB.
  for (const Disk& disk : {Disk{"ulimit -f 16", false}, Disk{"full tmpfs", true}}) {
    SCOPED_TRACE(disk.name);
    ScratchDir d("full");
    const fs::path data = d / "data";
    ChildOptions o;
    if (disk.tmpfs) {
      fs::create_directories(data);
      if (::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0) continue;
      // The store has to be made after the mount, which would otherwise hide it, and before the
      // filler takes the remaining room.
      makeStore(data);
      // Fill every byte that is left.
      {
        std::ofstream fill(data / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        // Flushing each block makes a full disk show up at once and ends the loop. The bound of
        // 1000 blocks is 4096000 bytes, far more than the 262144 available, so the disk fills
        // first.
        for (int i = 0; i < 1000 && fill.write(block.data(), block.size()); ++i) fill.flush();
      }
    } else {
      makeStore(data);
      // Applies only to the run under test, as makeStore uses default options. runChild resets
      // SIGXFSZ to its default action, which kills a process that exceeds the limit, so the game
      // has to deal with that signal itself.
      o.fileSizeLimitBytes = 16 * 1024;
    }
    ++tried;
    // A name of 20000 bytes is larger than the 16384-byte file limit, so saving it cannot succeed
    // there.
    ChildResult r = runChild(withArgs(kQuiet, {"--data-dir", data.string(), "--dt", "0.05", "--race", "1",
                                               "--autopilot", "--seconds", "40", "--set", "playername=string:" +
                                               std::string(20000, 'n'), "--dump-prefs"}),
                             o);
    EXPECT_EQ(r.signal, 0) << r.describe();
    EXPECT_TRUE(r.code == 0 || r.code == 1) << r.describe();
    EXPECT_GE(countLines(r.err, "saved game"), 1) << "the failed writes went unmentioned: " << r.err;
    if (r.code == 1) {
      EXPECT_GE(countLines(r.err, "error:"), 1) << r.err;
    }
    EXPECT_LE(countLines(r.err, "saved game"), 4) << "the same fault is reported over and over: " << r.err;

    // Gives the next run room to open the store. The mount itself must stay until that run ends,
    // because the store exists only inside it.
    if (disk.tmpfs) fs::remove(data / "filler");
    ChildResult after = runChild(withArgs(kQuiet, {"--data-dir", data.string(), "--frames", "2", "--dump-prefs"}));
    if (disk.tmpfs) ::umount2(data.c_str(), MNT_DETACH);
    ASSERT_TRUE(after.exitedWith(0)) << after.describe();
    EXPECT_EQ(countLines(after.err, "moved"), 0) << after.err;
    // The 123 coins were saved before the disk filled, so losing them would mean that a failed
    // write harmed older data.
    EXPECT_GE(dumpedPrefs(after.out).value("coins", -1), 123) << after.out;
  }
  if (tried == 0) GTEST_SKIP() << "neither a file-size limit nor a tmpfs could be set up";
}

// A long session on a disk with room for the store and little else: 64 KiB, which the store's
// file, its -shm and a few pages of journal fill. Every coin the game holds at exit is on disk.
TEST(FaultStore, TinyDiskKeepsEveryCoinOfALongSession) {
  ScratchDir d("tiny");
  const fs::path data = d / "data";
  fs::create_directories(data);
  if (::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here (StoreRecovery.ADiskWithRoomForTheStoreKeepsEveryWrite covers the "
                    "store under a file-size limit)";
  // About 30 races of level 1 through the level select, back to the menu after each.
  const std::string script = writeFile(d / "session.txt",
                                       "Menu 0.3 click OpenLevelScr\n"
                                       "Menu 0.5 click Level1\n"
                                       "Menu 0.7 click loadScene\n"
                                       "Ending 3 click MenuBtn\n");
  ChildOptions o;
  // 2200 s of game time at 0.05 s per frame is 44000 frames, which may need more than the default
  // 90 s of wall time.
  o.timeoutS = 300.0;
  ChildResult r = runChild({"--headless", "--data-dir", data.string(), "--set", "onlyone=int:2", "--autopilot", "--dt",
                            "0.05", "--script", script, "--seconds", "2200", "--dump-prefs"},
                           o);
  // Read straight from the file, and before the unmount that discards it. It stays -1 if the store
  // cannot be opened or has no coins row.
  int64_t onDisk = -1;
  {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((data / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'coins'", -1, &st, nullptr);
      if (st && sqlite3_step(st) == SQLITE_ROW) onDisk = sqlite3_column_int64(st, 0);
      sqlite3_finalize(st);
    }
    // Closed even after a failed open, since SQLite usually hands back a handle then too.
    sqlite3_close(db);
  }
  ::umount2(data.c_str(), MNT_DETACH);
  ASSERT_TRUE(r.exitedWith(0)) << r.describe();
  const int64_t inMemory = dumpedPrefs(r.out).value("coins", int64_t{-1});
  // Guards the comparison below: a session that earned little would hardly have strained the disk.
  EXPECT_GT(inMemory, 10000) << "the session was meant to be long: " << r.out;
  EXPECT_EQ(onDisk, inMemory);
  EXPECT_EQ(countLines(r.err, "error:"), 0) << r.err;
}

// Values no rule of the game writes, as an old version, a hand edit or a bad tool could leave
// them. Through the menu (every panel, then into a race) and through a race on its own.
TEST(FaultStore, BadValuesInTheStoreNeverCrashAndStaySensible) {
  struct Case {
    std::vector<std::string> sets;
    // Normally 30. The case that stores 99 allows 99, because the run may leave a value that was
    // already there.
    int maxLock;  // the highest "LockNumber" the run may leave
  };
  // The values are out of range, of the wrong type, or at the ends of a 32-bit int (-2147483648
  // and 2147483647), where one more step would overflow.
  const Case cases[] = {
      {{"LevelNumber=int:-5"}, 30},
      {{"LevelNumber=int:2147483647"}, 30},
      {{"LevelNumber=int:-2147483648"}, 30},
      {{"LevelNumber=int:51"}, 30},
      {{"controlN=int:7"}, 30},
      {{"controlN=int:-1"}, 30},
      {{"coins=string:lots"}, 30},
      {{"coins=int:-100"}, 30},
      {{"coins=int:2147483647"}, 30},
      {{"LockNumber=int:99"}, 99},
      {{"LockNumber=int:-3"}, 30},
      {{"LevelNumber=float:2.5", "LockNumber=string:ten"}, 30},
      {{"player=int:9"}, 30},
      {{"player=int:-1"}, 30},
      {{"Quality=int:17", "Music=int:-4", "Sound=int:99"}, 30},
      {{"PlayerPosition=int:-7", "playertime=float:-1e30"}, 30},
  };
  ScratchDir d("badvalues");
  const std::string tour = writeFile(d / "tour.txt",
                                     "Menu 0.2 click OpenLevelScr\n"
                                     "Menu 0.4 click CloseLevelScr\n"
                                     "Menu 0.6 click OpenGarage\n"
                                     "Menu 0.8 click NextQuad\n"
                                     "Menu 1.0 click CloseGarage\n"
                                     "Menu 1.2 click OpenSettingScr\n"
                                     "Menu 1.4 click CloseSettingScr\n"
                                     "Menu 1.6 click OpenLevelScr\n"
                                     "Menu 1.8 click loadScene\n");
  // Numbers the data folders, data0, data1 and so on, so that no run starts with values left by
  // another.
  int n = 0;
  for (const auto& c : cases) {
    for (const bool viaMenu : {true, false}) {
      std::string label = viaMenu ? "menu:" : "race:";
      for (auto& s : c.sets) label += " " + s;
      SCOPED_TRACE(label);
      const fs::path data = d / ("data" + std::to_string(n++));
      std::vector<std::string> a = withArgs(kQuiet, {"--data-dir", data.string(), "--dt", "0.05", "--autopilot",
                                                     "--set", "onlyone=int:2", "--dump-prefs"});
      for (auto& s : c.sets) a.insert(a.end(), {"--set", s});
      if (viaMenu) a.insert(a.end(), {"--scene", "Menu", "--script", tour, "--seconds", "6"});
      else a.insert(a.end(), {"--scene", "Race", "--seconds", "12"});
      ChildResult r = runChild(a);
      ASSERT_TRUE(r.exitedWith(0)) << r.describe();
      Json dump = dumpedPrefs(r.out);
      ASSERT_TRUE(dump.is_object()) << r.out;
      // A balance at the top stays there; only a balance stored below 0 may stay below 0.
      if (dump.contains("coins") && dump["coins"].is_number_integer() && c.sets[0] != "coins=int:-100") {
        EXPECT_GE(dump["coins"].get<int64_t>(), 0);
      }
      // Adding a coin to 2147483647 in 32 bits would wrap to a negative number; the balance must
      // stay at the top instead.
      if (c.sets[0] == "coins=int:2147483647") {
        EXPECT_EQ(dump["coins"], 2147483647) << r.out;
      }
      if (dump.contains("LockNumber") && dump["LockNumber"].is_number_integer()) {
        // Read as 64 bits, so a value beyond the 32-bit range is compared as it is and not cut
        // down first.
        EXPECT_LE(dump["LockNumber"].get<int64_t>(), c.maxLock) << r.out;
      }
      // The same store opens again without complaint.
      ChildResult again = runChild(withArgs(kQuiet, {"--data-dir", data.string(), "--frames", "2"}));
      EXPECT_TRUE(again.exitedWith(0)) << again.describe();
      EXPECT_EQ(countLines(again.err, "moved"), 0) << again.err;
      fs::remove_all(data);
    }
  }
}

}  // namespace
}  // namespace dr

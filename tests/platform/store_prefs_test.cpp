// The saved game as the game uses it: through Prefs over the SQLite store, across reopenings
// and processes, with rows on disk that disagree with their type, and with private modes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/prefs.h"
#include "platform/store_open.h"
#include "support/child_exit.h"

namespace dr {
namespace {

namespace fs = std::filesystem;

// Runs Prefs against real store files in a throwaway folder. The tests that touch the disk share
// one path: a TempDir gives the folder, openPrefs joins openStore's backend to a Prefs, set calls
// change values, and flush writes them. Persistence is checked by opening the same folder again
// with a new Prefs, after the writer's scope or its process has ended. Tests that count complaints
// install a LogCapture before the step they measure. The last test needs no folder, as it works on
// environment variables alone.
struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/dr_store_XXXXXX";
    // mkdtemp replaces the X's inside the buffer it is given, so the template is a writable array,
    // not a literal.
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

struct LogCapture {
  std::vector<std::string> errors;
  LogCapture() {
    // The sink holds a pointer to this object, so the capture has to stay where it was built. The
    // view is copied into a string because the line may not outlive the call.
    Log::setSink([this](LogLevel l, std::string_view line) {
      if (l == LogLevel::Error) errors.emplace_back(line);
    });
  }
  // A destructor body runs before the members are destroyed, so the sink is detached while errors
  // still exists.
  ~LogCapture() { Log::setSink({}); }
};

// Every open made through here also asserts an empty message. The checks are EXPECT because ASSERT
// needs a function that returns void.
Prefs openPrefs(const std::string& dir) {
  auto r = openStore(dir);
  EXPECT_TRUE(r.backend) << r.message;
  EXPECT_EQ(r.message, "");
  return Prefs(std::move(r.backend));
}

mode_t modeOf(const std::string& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  // Masking drops the file type but keeps setuid, setgid and sticky, so a stray one of those also
  // fails a comparison with 0700.
  return st.st_mode & 07777;
}

TEST(StorePrefs, FreshStoreReadsEveryKeyAsItsDefault) {
  TempDir tmp;
  Prefs p = openPrefs(tmp.path + "/dustriders");
  EXPECT_EQ(p.getInt("coins"), 0);
  EXPECT_EQ(p.getFloat("playertime"), 0.0f);
  EXPECT_EQ(p.getString("playername"), "");
  // getInt gives 0 for a missing key and for a stored 0; has() tells the two apart.
  EXPECT_FALSE(p.has("coins"));
  EXPECT_TRUE(p.entries().empty());
}

TEST(StorePrefs, KeyReadAsAnotherTypeGivesThatTypesDefaultAfterReopen) {
  TempDir tmp;
  {
    Prefs p = openPrefs(tmp.path);
    p.setInt("coins", 7);
    p.setFloat("playertime", 61.5f);
    p.setString("playername", "Zed");
    ASSERT_TRUE(p.flush());
  }
  Prefs p = openPrefs(tmp.path);
  EXPECT_EQ(p.getInt("coins"), 7);
  EXPECT_EQ(p.getFloat("coins"), 0.0f);
  EXPECT_EQ(p.getString("coins"), "");
  EXPECT_EQ(p.getFloat("playertime"), 61.5f);
  EXPECT_EQ(p.getInt("playertime"), 0);
  EXPECT_EQ(p.getString("playertime"), "");
  EXPECT_EQ(p.getString("playername"), "Zed");
  EXPECT_EQ(p.getInt("playername"), 0);
  EXPECT_EQ(p.getFloat("playername"), 0.0f);
}

TEST(StorePrefs, EveryValueSurvivesReopenExactly) {
  TempDir tmp;
  // The "nul" entry passes its length, since building it from the bare literal would stop at the
  // zero byte and store just "a".
  const std::vector<PrefEntry> values = {
      {"min", INT32_MIN},
      {"max", INT32_MAX},
      {"zero", 0},
      {"tenth", 0.1f},
      {"negzero", -0.0f},
      {"fltmax", FLT_MAX},
      {"denorm", FLT_TRUE_MIN},
      {"empty", std::string()},
      {"unicode", std::string("Ünïcødé 🏁")},
      {"nul", std::string("a\0b", 3)},
      {"long", std::string(20000, 'x')},
      {"key with spaces and 'quotes'", 1},
      {"", std::string("empty key")},
  };
  {
    Prefs p = openPrefs(tmp.path);
    for (const auto& e : values) p.set(e.key, e.value);
    ASSERT_TRUE(p.flush());
    // A second batch replaces a value and a key's type.
    p.setInt("zero", 5);
    // "max" went to disk as an int in the first batch. The size check after reopening shows the
    // new type replaced that row and did not add a second.
    p.setString("max", "now a string");
    ASSERT_TRUE(p.flush());
  }
  Prefs p = openPrefs(tmp.path);
  ASSERT_EQ(p.entries().size(), values.size());
  for (const auto& e : values) {
    SCOPED_TRACE(e.key);
    if (e.key == "zero") {
      EXPECT_EQ(p.getInt("zero"), 5);
    } else if (e.key == "max") {
      EXPECT_EQ(p.getString("max"), "now a string");
      EXPECT_EQ(p.getInt("max"), 0);
    } else if (auto* f = std::get_if<float>(&e.value)) {
      // Bitwise, so -0.0 and denormals count.
      float got = p.getFloat(e.key);
      EXPECT_EQ(std::memcmp(&got, f, sizeof got), 0) << got;
    } else {
      // Comparing whole values checks the held type as well as the content.
      EXPECT_EQ(p.entries().find(e.key)->second.value, e.value);
    }
  }
}

TEST(StorePrefs, ValuesWrittenByAnotherProcessAreRead) {
  TempDir tmp;
  // The child reports by exit code: 2 for no backend, 3 for a failed flush, 0 for success.
  const int code = test::exitCodeOfChild([&] {
    auto r = openStore(tmp.path);
    if (!r.backend) ::_exit(2);
    Prefs p(std::move(r.backend));
    p.setInt("LevelNumber", 12);
    p.setString("Jlink", "https://example.org/x");
    // Leaves without closing the store, as a crash or quick exit would.
    ::_exit(p.flush() ? 0 : 3);
  });
  ASSERT_NE(code, -1);
  ASSERT_EQ(code, 0);
  Prefs p = openPrefs(tmp.path);
  EXPECT_EQ(p.getInt("LevelNumber"), 12);
  EXPECT_EQ(p.getString("Jlink"), "https://example.org/x");
}

// valueSql is pasted into the statement as SQL source, so a text value carries its own quotes.
struct BadRow {
  const char* key;
  const char* type;
  const char* valueSql;
};

// Rows another tool or a hand edit could leave. None may come back converted.
const BadRow kBadRows[] = {
    {"int_text", "int", "'12abc'"},
    {"int_numeric_text", "int", "'12'"},
    {"int_above_32_bits", "int", "4294967296"},
    {"int_below_32_bits", "int", "-2147483649"},
    {"int_real", "int", "1.5"},
    {"int_null", "int", "NULL"},
    {"float_inf", "float", "9e999"},
    {"float_neg_inf", "float", "-9e999"},
    {"float_nan", "float", "NULL"},  // SQLite stores a NaN as NULL
    {"float_beyond_range", "float", "1e300"},
    {"float_integer", "float", "3"},
    {"float_text", "float", "'1.5'"},
    {"string_integer", "string", "42"},
    {"string_blob", "string", "X'6869'"},
};

TEST(StorePrefs, RowsThatDisagreeWithTheirTypeAreSkippedWithOneErrorEach) {
  TempDir tmp;
  { openPrefs(tmp.path); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(storePath(tmp.path).c_str(), &db), SQLITE_OK);
  std::string sql = "INSERT INTO prefs VALUES ('good_int', 'int', 2147483647), ('good_float', 'float', 0.25), "
                    "('good_string', 'string', '')";
  for (const auto& r : kBadRows) sql += fmt::format(", ('{}', '{}', {})", r.key, r.type, r.valueSql);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);

  // Capturing starts after the set-up, so the count covers just the reopening.
  LogCapture log;
  Prefs p = openPrefs(tmp.path);
  EXPECT_EQ(p.getInt("good_int"), INT32_MAX);
  EXPECT_EQ(p.getFloat("good_float"), 0.25f);
  EXPECT_TRUE(p.has("good_string"));
  // Seventeen rows went in, three good and fourteen bad. A narrowing read would let some through:
  // 4294967296 is 2^32, which cut to 32 bits becomes 0.
  EXPECT_EQ(p.entries().size(), 3u);
  ASSERT_EQ(log.errors.size(), std::size(kBadRows));
  for (const auto& row : kBadRows) {
    SCOPED_TRACE(row.key);
    EXPECT_FALSE(p.has(row.key));
    // The quotes make the search match a whole key, not part of a longer one.
    const std::string quoted = fmt::format("\"{}\"", row.key);
    EXPECT_EQ(std::count_if(log.errors.begin(), log.errors.end(),
                            [&](const std::string& l) { return l.find(quoted) != std::string::npos; }),
              1);
  }
}

TEST(StorePrefs, NonFiniteFloatLeavesTheLastGoodValueOnDisk) {
  TempDir tmp;
  LogCapture log;
  {
    Prefs p = openPrefs(tmp.path);
    p.setFloat("playertime", 12.5f);
    p.setInt("coins", 1);
    ASSERT_TRUE(p.flush());
    p.setFloat("playertime", NAN);
    p.setInt("coins", 2);
    // The NaN costs one logged error but does not fail the flush: coins becomes 2 while the
    // playertime row keeps 12.5.
    EXPECT_TRUE(p.flush());  // the rest of the batch still lands
  }
  EXPECT_EQ(log.errors.size(), 1u);
  Prefs p = openPrefs(tmp.path);
  EXPECT_EQ(p.getFloat("playertime"), 12.5f);
  EXPECT_EQ(p.getInt("coins"), 2);
}

TEST(StorePrefs, FoldersAndFilesArePrivateWhateverTheUmask) {
  TempDir tmp;
  // With a zero mask nothing trims the modes requested at creation, so any access left open to
  // group or others shows up below.
  mode_t old = ::umask(0);
  {
    const std::string dir = tmp.path + "/share/deep/dustriders";
    Prefs p = openPrefs(dir);
    // umask can be read only by setting it. Passing 0 returns the current mask and leaves the
    // test's own value in place.
    EXPECT_EQ(::umask(0), 0u) << "openStore must give the caller's umask back";
    p.setInt("coins", 3);
    ASSERT_TRUE(p.flush());
    // The store stays open here, so its -wal and -shm exist.
    for (const char* d : {"/share", "/share/deep", "/share/deep/dustriders"})
      EXPECT_EQ(modeOf(tmp.path + d), 0700u) << d;
    const std::string file = storePath(dir);
    for (const std::string& f : {file, file + "-wal", file + "-shm"}) EXPECT_EQ(modeOf(f), 0600u) << f;
  }
  ::umask(old);
}

TEST(StorePrefs, DefaultDataFolderFollowsXdgThenHome) {
  const char* keepXdg = std::getenv("XDG_DATA_HOME");
  const char* keepHome = std::getenv("HOME");
  // setenv and unsetenv may invalidate what getenv returned, so the text is copied first. The old
  // pointers then serve just to tell whether each variable was set.
  std::string xdg = keepXdg ? keepXdg : "", home = keepHome ? keepHome : "";
  ::setenv("HOME", "/home/rider", 1);
  ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(defaultDataDir(), "/data/xdg/dustriders");
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  // A relative XDG_DATA_HOME counts as unset, so the path is built from HOME.
  EXPECT_EQ(defaultDataDir(), "/home/rider/.local/share/dustriders");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(defaultDataDir(), "/home/rider/.local/share/dustriders");
  // No else is needed here, as the variable is already unset at this point; HOME still holds the
  // test's value and needs one.
  if (keepXdg) ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  if (keepHome) ::setenv("HOME", home.c_str(), 1);
  else ::unsetenv("HOME");
}

}  // namespace
}  // namespace dr

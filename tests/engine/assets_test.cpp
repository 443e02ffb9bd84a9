// Where the game finds its data: an install prefix, a build tree, or the folder the variable
// names, looked up from the executable's own path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "support/scratch_dir_fixture.h"

namespace dr {
namespace {

namespace fs = std::filesystem;

// The base supplies dir, the scratch folder that holds every path used by this fixture's tests.
class AssetLookupTest : public test::ScratchDirTest {};

TEST_F(AssetLookupTest, InstallThenBuildTreeAndTheVariableAlone) {
  struct Case {
    const char* name;
    std::vector<const char*> folders;  // made under the scratch folder
    const char* executable;
    const char* variable;              // under the scratch folder; null: unset
    const char* expected;              // null: nothing found
    // Lists the candidates in order, including those after the hit: in the first case
    // share/dustriders is found, yet usr/games/assets is still expected. When the variable is set,
    // its folder is the only entry.
    std::vector<const char*> tried;
  };
  const Case cases[] = {
      {"games/ beside share/, as Debian installs it", {"usr/games", "usr/share/dustriders"}, "usr/games/dustriders",
       nullptr, "usr/share/dustriders", {"usr/share/dustriders", "usr/games/assets"}},
      {"bin/ beside share/", {"opt/bin", "opt/share/dustriders"}, "opt/bin/dustriders", nullptr,
       "opt/share/dustriders", {"opt/share/dustriders", "opt/bin/assets"}},
      {"a build tree", {"build/assets"}, "build/dustriders", nullptr, "build/assets",
       {"share/dustriders", "build/assets"}},
      {"an install wins over assets/ beside the binary", {"p/bin/assets", "p/share/dustriders"}, "p/bin/dustriders",
       nullptr, "p/share/dustriders", {"p/share/dustriders", "p/bin/assets"}},
      {"the variable wins", {"p/bin", "p/share/dustriders", "mine"}, "p/bin/dustriders", "mine", "mine", {"mine"}},
      {"a variable naming nothing is not passed over", {"p/bin", "p/share/dustriders"}, "p/bin/dustriders",
       "missing", nullptr, {"missing"}},
      {"nowhere", {"p/bin"}, "p/bin/dustriders", nullptr, nullptr, {"p/share/dustriders", "p/bin/assets"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Folders left by the case before could otherwise satisfy this one. This removes dir itself
    // too; create_directories brings it back along with the first folder.
    fs::remove_all(dir);
    for (const char* f : c.folders) fs::create_directories(dir / f);
    // Held in a named string so that the pointer from c_str() stays valid through the call. The
    // executable is never created, since the lookup needs only its path.
    const std::string variable = c.variable ? (dir / c.variable).string() : std::string();
    AssetLookup r = lookUpAssets(dir / c.executable, c.variable ? variable.c_str() : nullptr);
    EXPECT_EQ(r.found(), c.expected != nullptr);
    // A failed lookup must leave an empty path, not the last place tried.
    EXPECT_EQ(r.dir, c.expected ? dir / c.expected : fs::path());
    std::vector<fs::path> tried;
    for (const char* t : c.tried) tried.push_back(dir / t);
    EXPECT_EQ(r.tried, tried);
  }
}

TEST_F(AssetLookupTest, AFileIsNoFolderAndTheFailureNamesEveryPlace) {
  fs::create_directories(dir / "p/bin");
  fs::create_directories(dir / "p/share");
  // The name exists but is a file, so a check for mere existence would accept it. The temporary
  // stream closes at the end of this statement, before the lookup.
  std::ofstream(dir / "p/share/dustriders") << "not a folder";
  AssetLookup r = lookUpAssets(dir / "p/bin/dustriders", "");
  EXPECT_FALSE(r.found());
  const std::string line = r.failure();
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.find((dir / "p/share/dustriders").string()), std::string::npos) << line;
  EXPECT_NE(line.find((dir / "p/bin/assets").string()), std::string::npos) << line;
  EXPECT_NE(line.find(kAssetDirVariable), std::string::npos) << line;
}

// Starts from the real test program, not from a scratch folder. The suite name differs from the
// fixture's because GoogleTest does not let TEST and TEST_F share one.
TEST(AssetLookup, TestProgramsFindTheBuildTreesAssets) {
  // Test binaries are built beside an assets/ link like the game's.
  EXPECT_TRUE(assets().found()) << assets().failure();
  EXPECT_TRUE(fs::exists(assetPath("worlds/green.json")));
}

}  // namespace
}  // namespace dr

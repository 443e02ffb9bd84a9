// Finding and checking a module: an install's lib/dustriders, a build tree, or linked in; a
// missing module, one without its entry point, and one of another build each say so in one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/module.h"
#include "support/scratch_dir_fixture.h"

namespace dr {
namespace {

namespace fs = std::filesystem;

constexpr int kAbi = 7;
constexpr const char* kEntry = "dr_fixture_module";

const ModuleStamp* linkedFitting() {
  static const ModuleStamp stamp{kAbi, kModuleBuild};
  return &stamp;
}
const ModuleStamp* linkedOtherShape() {
  static const ModuleStamp stamp{kAbi + 1, kModuleBuild};
  return &stamp;
}

class ModuleLoadTest : public test::ScratchDirTest {
protected:
  // The fixture module `name` placed at `relative` under the scratch folder.
  void place(const char* name, const std::string& relative) {
    const fs::path to = dir / relative;
    fs::create_directories(to.parent_path());
    fs::copy_file(fs::path(DR_MODULE_FIXTURES) / name, to);
  }
};

TEST_F(ModuleLoadTest, FoundBesideTheProgramOrInItsLibraryFolderAndCheckedForItsBuild) {
  struct Case {
    const char* name;
    const char* fixture;     // copied to `at`; null: nothing placed
    const char* at;
    const char* executable;  // under the scratch folder
    const char* errorPart;   // null: the module loads
  };
  const Case cases[] = {
      {"an install (bin/ beside lib/)", "fitting.so", "opt/lib/dustriders/m.so", "opt/bin/dustriders", nullptr},
      {"a Debian install (games/ beside lib/games/)", "fitting.so", "usr/lib/games/dustriders/m.so",
       "usr/games/dustriders", nullptr},
      {"a build tree (beside the program)", "fitting.so", "build/m.so", "build/dustriders", nullptr},
      {"missing", nullptr, "", "opt/bin/dustriders", "is missing: looked in"},
      {"another build", "stale.so", "opt/lib/dustriders/m.so", "opt/bin/dustriders", "is from another build (0.0.0 old"},
      {"another table shape", "other_shape.so", "opt/lib/dustriders/m.so", "opt/bin/dustriders", "is from another build"},
      {"no entry point", "no_entry.so", "opt/lib/dustriders/m.so", "opt/bin/dustriders", "has no entry point dr_fixture_module"},
      {"not a library", "not_a_library.so", "opt/lib/dustriders/m.so", "opt/bin/dustriders", "cannot be loaded"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder per case: a library loaded once stays loaded, and a path already loaded would
    // give the earlier case's module again.
    const std::string root = "case" + std::to_string(n++) + "/";
    if (c.fixture) place(c.fixture, root + c.at);
    const ModuleLoad load = loadModule(nullptr, dir / (root + c.executable), "m.so", kEntry, kAbi);
    if (!c.errorPart) {
      ASSERT_NE(load.table, nullptr) << load.error;
      EXPECT_EQ(load.table->abi, kAbi);
      continue;
    }
    EXPECT_EQ(load.table, nullptr);
    EXPECT_NE(load.error.find(c.errorPart), std::string::npos) << load.error;
    EXPECT_EQ(load.error.find('\n'), std::string::npos) << load.error;
  }
}

TEST_F(ModuleLoadTest, ALinkedInModuleIsUsedWithoutLookingForAFileAndCheckedTheSameWay) {
  const fs::path nowhere = dir / "bin" / "dustriders";
  const ModuleLoad fitting = loadModule(linkedFitting, nowhere, "m.so", kEntry, kAbi);
  EXPECT_EQ(fitting.table, linkedFitting());
  const ModuleLoad other = loadModule(linkedOtherShape, nowhere, "m.so", kEntry, kAbi);
  EXPECT_EQ(other.table, nullptr);
  EXPECT_NE(other.error.find("linked in is from another build"), std::string::npos) << other.error;
}

}  // namespace
}  // namespace dr

// Files kept between runs: what was written reads back; anything else at the name (cut short,
// grown, damaged, made for another key, not ours, a link) reads as absent and the next write
// replaces it; writes leave no temporary files behind; a folder that cannot be written keeps
// nothing and fails no caller.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "engine/cache_file.h"
#include "support/scratch_dir_fixture.h"

namespace dr {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

// Reads unformatted bytes, so values that look like white space, such as the 10 in the payload,
// are kept. A file that cannot be opened gives an empty result.
Bytes fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void putBytes(const fs::path& p, const Bytes& b) {
  // The old contents are dropped first, so writing fewer bytes really shortens the file; the cases
  // that cut it rely on this.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

class CacheFolderTest : public test::ScratchDirTest {
protected:
  // Directory order is unspecified, so compare the result directly only when a single name is
  // expected.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    return out;
  }
  // Holds 0, 10 and 255 so that handling the contents as text or as a C string would show up as a
  // difference.
  const Bytes payload{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 200, 0, 255};
  static constexpr uint64_t kKey = 0x1234abcd5678ef90ull;
};

TEST_F(CacheFolderTest, WhatIsWrittenReadsBackUnderItsKeyOnlyAndLeavesOneFile) {
  const CacheFolder cache(dir.string());
  ASSERT_TRUE(cache.write("thing", kKey, payload));
  EXPECT_EQ(cache.read("thing", kKey), payload);
  EXPECT_EQ(cache.read("thing", kKey + 1), std::nullopt) << "made from other inputs";
  EXPECT_EQ(cache.read("other", kKey), std::nullopt);
  // A new write replaces the old in place, through a temporary file that is gone afterwards.
  const Bytes changed{9, 9, 9};
  ASSERT_TRUE(cache.write("thing", kKey + 1, changed));
  EXPECT_EQ(cache.read("thing", kKey + 1), changed);
  // The key is not part of the file's name: a name holds one entry, and writing it under a new key
  // loses the one under the old.
  EXPECT_EQ(cache.read("thing", kKey), std::nullopt);
  EXPECT_EQ(names(), std::vector<std::string>{"thing"});
}

struct Damage {
  const char* what;
  std::function<void(const fs::path&)> apply;
};

// GoogleTest finds this by its name and argument type, and prints the description when a case
// fails.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }

class CacheFolderDamage : public CacheFolderTest, public ::testing::WithParamInterface<Damage> {};

// Each case starts from a good file, so a refused read can only come from the damage. The second
// write has to succeed over whatever the damage left at the name, the link included.
TEST_P(CacheFolderDamage, ReadsAsAbsentAndTheNextWriteMendsIt) {
  const CacheFolder cache(dir.string());
  ASSERT_TRUE(cache.write("thing", kKey, payload));
  GetParam().apply(cache.pathOf("thing"));
  EXPECT_EQ(cache.read("thing", kKey), std::nullopt);
  ASSERT_TRUE(cache.write("thing", kKey, payload));
  EXPECT_EQ(cache.read("thing", kKey), payload);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CacheFolderDamage,
    ::testing::Values(
        Damage{"cut short by one byte",
               [](const fs::path& p) {
                 Bytes b = fileBytes(p);
                 b.pop_back();
                 putBytes(p, b);
               }},
        Damage{"cut inside the header",
               [](const fs::path& p) {
                 Bytes b = fileBytes(p);
                 // Shorter than the header, which reaches at least to byte 16, where a later case
                 // changes the size.
                 b.resize(12);
                 putBytes(p, b);
               }},
        Damage{"empty", [](const fs::path& p) { putBytes(p, {}); }},
        Damage{"grown by one byte",
               [](const fs::path& p) {
                 Bytes b = fileBytes(p);
                 // All the original bytes are still intact, so only comparing the recorded size
                 // with the file's real length can tell.
                 b.push_back(0);
                 putBytes(p, b);
               }},
        Damage{"one byte of the contents changed",
               [](const fs::path& p) {
                 Bytes b = fileBytes(p);
                 // XOR with a nonzero value changes the byte whatever it held, and the length
                 // stays the same, so a size check alone would miss this.
                 b[b.size() - 3] ^= 0x40;
                 putBytes(p, b);
               }},
        Damage{"the size in the header changed",
               [](const fs::path& p) {
                 Bytes b = fileBytes(p);
                 // Here the contents stay good and only the recorded size disagrees with them.
                 b[16] ^= 0x01;
                 putBytes(p, b);
               }},
        Damage{"not one of ours",
               [](const fs::path& p) {
                 const std::string text = "#version 330 core\nvoid main() {}\n";
                 putBytes(p, Bytes(text.begin(), text.end()));
               }},
        Damage{"a link to a good file in its place",
               [](const fs::path& p) {
                 const fs::path real = p.parent_path() / "elsewhere";
                 // The rename comes first because create_symlink fails if the name is taken. The
                 // target still holds valid bytes for the right key, so the read has to be refused
                 // for being a link.
                 fs::rename(p, real);
                 fs::create_symlink(real, p);
               }}),
    [](const ::testing::TestParamInfo<Damage>& i) {
      std::string n;
      // GoogleTest allows only letters, digits and underscores in these names, so "cut short by
      // one byte" becomes "cut_short_by_one_byte". Descriptions must stay distinct after this
      // change. The cast is needed because isalnum is undefined for negative char values.
      for (const char* c = i.param.what; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return n;
    });

TEST_F(CacheFolderTest, AFolderThatCannotBeWrittenKeepsNothing) {
  // A regular file used as a parent folder makes creating anything below it fail, even for the
  // superuser, so this case runs everywhere.
  putBytes(dir / "a_file", {1});
  struct Folder {
    const char* what;
    std::string path;
  };
  std::vector<Folder> folders{{"below a file", (dir / "a_file" / "cache").string()}, {"none at all", ""}};
  const fs::path readOnly = dir / "read_only";
  fs::create_directory(readOnly);
  ::chmod(readOnly.c_str(), 0555);
  // The superuser writes whatever the mode says.
  if (::access(readOnly.c_str(), W_OK) != 0) folders.push_back({"read-only", readOnly.string()});
  for (const Folder& f : folders) {
    const CacheFolder cache(f.path);
    EXPECT_FALSE(cache.write("thing", kKey, payload)) << f.what;
    EXPECT_EQ(cache.read("thing", kKey), std::nullopt) << f.what;
  }
  ::chmod(readOnly.c_str(), 0755);
  // Looks for leftovers of a failed write. Where the mode does not bind the user, the folder was
  // never tried and is empty anyway.
  EXPECT_TRUE(fs::is_empty(readOnly));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Keys are made of pieces hashed one after another: a chain is the hash of the pieces joined.
TEST(ContentHash, ChainsAndSeesTheOrder) {
  EXPECT_EQ(contentHash(std::string_view("")), kContentHashStart);
  // The second argument is the hash so far, so where one piece ends and the next begins leaves no
  // trace: pieces that join to the same text give the same key.
  EXPECT_EQ(contentHash(std::string_view("bar"), contentHash(std::string_view("foo"))), contentHash(std::string_view("foobar")));
  EXPECT_NE(contentHash(std::string_view("ab")), contentHash(std::string_view("ba")));
}

}  // namespace
}  // namespace dr

// The windowed game's start as a player meets it: its compiled programs and the mark of the first
// frame's rehearsal go to the cache folder XDG_CACHE_HOME names, a later start on spoilt files
// runs as the first did and mends them, and a cache folder that cannot be made costs nothing but
// the cache. --bench says when the first frame was shown, on the clock a launcher reads.
#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <time.h>

#include <cstdlib>
#include <vector>

#include "engine/cpus.h"
#include "flows/fault_process.h"

namespace dr {
namespace {

namespace fs = std::filesystem;

double monotonicS() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

TEST(StartCache, ProgramsAreKeptMendedAndDoneWithoutWhereTheFolderCannotBeMade) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
  ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  fault::ScratchDir dir("start_cache");
  const fs::path cache = dir / "cache";
  const fs::path programs = cache / "dustriders" / "programs";
  fault::writeFile(dir / "a_file", "x");
  auto start = [&](const fs::path& cacheHome) {
    fault::ChildOptions options;
    options.timeoutS = 60.0;
    options.prefix = {"env", "XDG_CACHE_HOME=" + cacheHome.string()};
    const double before = monotonicS();
    fault::ChildResult run = fault::runChild(
        {"--data-dir", (dir / "data").string(), "--width", "320", "--height", "200", "--frames", "3", "--bench"}, options);
    const double after = monotonicS();
    EXPECT_TRUE(run.exitedWith(0)) << run.describe();
    EXPECT_EQ(run.err.find("error"), std::string::npos) << run.err;
    const fault::Json bench = fault::Json::parse(run.out.substr(run.out.rfind('{')));
    const double shown = bench.value("first_frame_monotonic_s", 0.0);
    EXPECT_TRUE(shown > before && shown < after) << run.out;
  };

  start(cache);
  // The first frame's looks were rehearsed while the window opened (with a CPU to spare), and
  // the mark says so: the next start with this driver and these shaders does not again.
  if (allowedCpus() > 1) {
    EXPECT_TRUE(fs::is_regular_file(programs / "first-frame.rehearsed"));
  }
  std::vector<fs::path> kept;
  for (const auto& e : fs::directory_iterator(programs)) kept.push_back(e.path());
  // Where the driver hands programs back (Mesa does); elsewhere there is nothing to spoil.
  if (!kept.empty()) {
    std::vector<std::uintmax_t> whole;
    for (const fs::path& p : kept) {
      whole.push_back(fs::file_size(p));
      fs::resize_file(p, whole.back() / 3);
    }
    start(cache);
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(fs::file_size(kept[i]), whole[i]) << kept[i] << " is written again";
  }
  start(dir / "a_file");
  EXPECT_TRUE(fs::is_regular_file(dir / "a_file"));
}

// A first start draws the first frame's looks once in the window before its first frame (the
// driver's code for them is made there); that frame covers them, and shows what a later start,
// which rehearses nothing, shows.
TEST(StartCache, TheFirstFrameOfAFirstStartIsTheOneALaterStartShows) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
  ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  fault::ScratchDir dir("start_cache_frame");
  auto firstFrame = [&](const std::string& name) {
    fault::ChildOptions options;
    options.timeoutS = 60.0;
    options.prefix = {"env", "XDG_CACHE_HOME=" + (dir / "cache").string()};
    const fs::path shot = dir / (name + ".png");
    fault::ChildResult run = fault::runChild({"--data-dir", (dir / name).string(), "--width", "320", "--height", "200",
                                              "--frames", "1", "--offline", "--screenshot", shot.string()},
                                             options);
    EXPECT_TRUE(run.exitedWith(0)) << run.describe();
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(shot.c_str(), &w, &h, &n, 4);
    std::vector<unsigned char> rgba(data, data + (data ? static_cast<std::size_t>(w) * h * 4 : 0));
    stbi_image_free(data);
    return rgba;
  };
  const std::vector<unsigned char> first = firstFrame("first");
  ASSERT_FALSE(first.empty());
  if (allowedCpus() > 1) {
    EXPECT_TRUE(fs::is_regular_file(dir / "cache" / "dustriders" / "programs" / "first-frame.rehearsed"));
  }
  EXPECT_TRUE(first == firstFrame("later"));
}

}  // namespace
}  // namespace dr

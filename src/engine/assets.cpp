/*
 * Tests candidate folders in order and keeps the first that can be listed and entered. The first
 * call to assets() fixes the answer for the process, so changing the environment variable later
 * has no effect. Both path helpers build on that result.
 */
#include "engine/assets.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace dr {
namespace fs = std::filesystem;
namespace {

bool readableFolder(const fs::path& p) {
  std::error_code ec;
  // Opening files inside a folder needs its execute bit, not just read.
  return fs::is_directory(p, ec) && ::access(p.c_str(), R_OK | X_OK) == 0;
}

}  // namespace

std::string AssetLookup::failure() const {
  std::string places;
  for (const fs::path& p : tried) places += (places.empty() ? "" : ", ") + p.string();
  return "no readable asset folder: looked in " + places + " (set " + kAssetDirVariable + " to the folder)";
}

AssetLookup lookUpAssets(const fs::path& executable, const char* overrideDir) {
  AssetLookup r;
  if (overrideDir && *overrideDir) {
    r.tried.push_back(fs::path(overrideDir).lexically_normal());
  } else {
    const fs::path bin = executable.parent_path();
    // For /usr/bin/game this gives /usr/share/dustriders; the ".." is folded as text, without
    // touching the disk.
    r.tried.push_back((bin / ".." / "share" / "dustriders").lexically_normal());
    r.tried.push_back((bin / "assets").lexically_normal());
  }
  for (const fs::path& p : r.tried)
    if (readableFolder(p)) {
      r.dir = p;
      break;
    }
  return r;
}

const AssetLookup& assets() {
  static const AssetLookup lookup = [] {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return lookUpAssets(exe, std::getenv(kAssetDirVariable));
  }();
  return lookup;
}

std::string assetPath(std::string_view relative) { return (assets().dir / relative).string(); }

std::string bakedPath(std::string_view relative) {
  static const fs::path dir = [] {
    // Without found(), an empty dir would make this a plain "baked" in the working directory.
    if (fs::path shipped = assets().dir / "baked"; assets().found() && readableFolder(shipped)) return shipped;
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path() / "baked";
  }();
  return (dir / relative).string();
}

}  // namespace dr

#pragma once
// Where the game's data (assets/ in the source tree) lives at run time. Nothing is compiled in:
// the folder is found from the running executable, so the same binary works from its build
// folder and from any install prefix.
//
// The order: $DUSTRIDERS_DATA_DIR when set (and then only it), then ../share/dustriders beside
// the executable's folder (an install: bin/ or games/ next to share/), then assets/ beside the
// executable (a build tree).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dr {

inline constexpr const char* kAssetDirVariable = "DUSTRIDERS_DATA_DIR";

struct AssetLookup {
  std::filesystem::path dir;                 // empty when none of the places would do
  std::vector<std::filesystem::path> tried;  // every place looked at, in order
  bool found() const { return !dir.empty(); }
  // "no readable asset folder: looked in A, B" (for the one error line).
  std::string failure() const;
};

// The lookup for an executable at `executable`, with `overrideDir` the variable's value (null
// or empty: not set). A place counts when it is a folder that can be listed and read.
AssetLookup lookUpAssets(const std::filesystem::path& executable, const char* overrideDir);

// This process's lookup, made once from /proc/self/exe and the environment.
const AssetLookup& assets();
// `relative` inside the asset folder ("worlds/green.json").
std::string assetPath(std::string_view relative);
// `relative` inside the folder of what the build makes from the game's own code (its surface
// textures): baked/ in the asset folder, where an install or a page puts it, else baked/ beside
// the executable (a build tree, whose asset folder is the source tree's own).
std::string bakedPath(std::string_view relative);

}  // namespace dr

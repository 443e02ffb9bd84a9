#pragma once
// The parts of the game a headless run never needs (the window with its GL, UI and sound
// libraries; the HTTP library) are modules beside the program, loaded when first needed, so a
// headless race maps only the core libraries and starts that much sooner. Each module has one
// C-linkage entry point returning a table that starts with a ModuleStamp. A build that links a
// module in (the static build, the browser's, the tests) has that entry point and calls it.
//
// A module is looked for, as the assets are, only beside the running program: lib/dustriders/
// beside its folder (an install: bin/ next to lib/), lib/games/dustriders/ (where Debian keeps
// games' private libraries, beside /usr/games), then the program's own folder (a build tree).
// Never the library path or the working folder: a module is code the game runs.
#include <filesystem>
#include <string>

#include "dr_build_version.h"

namespace dr {

struct ModuleStamp {
  int abi;            // the shape of the module's table, raised whenever it changes
  const char* build;  // kModuleBuild of the build that made the module
};

// Modules share the program's classes, so only the same build's fit.
inline constexpr const char* kModuleBuild = DR_VERSION " " DR_GIT_DESCRIBE;

using ModuleEntry = const ModuleStamp* (*)();

struct ModuleLoad {
  const ModuleStamp* table = nullptr;  // null when the module is missing or does not fit
  std::string error;                   // one line: which file, and why
};

// The table of the module `file` (entry point `entry`, table shape `abi`) for the program
// `executable`. `linked` is the entry point when the program links the module in (then nothing
// is loaded); null otherwise.
ModuleLoad loadModule(ModuleEntry linked, const std::filesystem::path& executable, const char* file,
                      const char* entry, int abi);
// The same for this process, from /proc/self/exe.
ModuleLoad loadModule(ModuleEntry linked, const char* file, const char* entry, int abi);

}  // namespace dr

/*
 * Finds a module's table, either through an entry point linked into the program or by loading a
 * shared library from fixed places around the executable. Both ways end in the same stamp check,
 * so a caller gets either a fitting table or a null one with an error text. Nothing here throws
 * for a missing or mismatched module.
 */
#include "engine/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <system_error>
#include <vector>

namespace dr {
namespace fs = std::filesystem;
namespace {

// Reads only the stamp at the table's start, since the rest can be relied on only once abi and
// build both match. The build strings are compared by content, as each module holds its own copy.
ModuleLoad checked(const ModuleStamp* table, const std::string& where, int abi) {
  ModuleLoad r;
  if (!table) {
    r.error = "the module " + where + " gave no table";
  } else if (table->abi != abi || !table->build || std::strcmp(table->build, kModuleBuild) != 0) {
    r.error = "the module " + where + " is from another build (" + (table->build ? table->build : "?") +
              ", this program is " + kModuleBuild + ")";
  } else {
    r.table = table;
  }
  return r;
}

}  // namespace

ModuleLoad loadModule(ModuleEntry linked, const fs::path& executable, const char* file, const char* entry,
                      int abi) {
  if (linked) return checked(linked(), "linked in", abi);
#ifdef __EMSCRIPTEN__
  (void)executable;
  (void)entry;
  return {nullptr, std::string("the module ") + file + " is not linked into this build"};
#else
  const fs::path bin = executable.parent_path();
  // For a program in /opt/x/bin the first place becomes /opt/x/lib/dustriders.
  const std::vector<fs::path> places{(bin / ".." / "lib" / "dustriders" / file).lexically_normal(),
                                     (bin / ".." / "lib" / "games" / "dustriders" / file).lexically_normal(),
                                     (bin / file).lexically_normal()};
  for (const fs::path& p : places) {
    std::error_code ec;
    // Only an absent file moves the search on: the first one found decides the result, even if it
    // fails to load or fit.
    if (!fs::exists(p, ec)) continue;
    // Kept for the rest of the process: its code may run until the very end.
    void* handle = ::dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW makes an unresolved function fail here, with a reason to report, instead of at its
    // first call.
    if (!handle) return {nullptr, "the module " + p.string() + " cannot be loaded: " + ::dlerror()};
    auto* get = reinterpret_cast<ModuleEntry>(::dlsym(handle, entry));
    if (!get) return {nullptr, "the module " + p.string() + " has no entry point " + entry};
    return checked(get(), p.string(), abi);
  }
  std::string tried;
  for (const fs::path& p : places) tried += (tried.empty() ? "" : ", ") + p.string();
  return {nullptr, "the module " + std::string(file) + " is missing: looked in " + tried};
#endif
}

ModuleLoad loadModule(ModuleEntry linked, const char* file, const char* entry, int abi) {
  std::error_code ec;
  return loadModule(linked, fs::read_symlink("/proc/self/exe", ec), file, entry, abi);
}

}  // namespace dr

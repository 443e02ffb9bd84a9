#pragma once
// Moving a file into a name that must not be taken: a saved game is never written over.
#include <string>

namespace dr {

// Renames `from` to `to` unless `to` exists. 0, or the errno of the failure (EEXIST when `to`
// is taken). Where the kernel cannot refuse the replacement itself (renameat2 flags, then
// link()), the browser's file system, which only this process sees, is checked first.
int renameNoReplace(const std::string& from, const std::string& to);

}  // namespace dr

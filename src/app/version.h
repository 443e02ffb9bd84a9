#pragma once
#include <string>

namespace dr {

// "dustriders 0.1.0", and in a build from a git checkout " (git e830bec-dirty)" after it.
std::string versionText();

}  // namespace dr

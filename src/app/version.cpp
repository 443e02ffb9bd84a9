/*
 * Joins the build's version macros into one line, leaving out an empty git description.
 */
#include "app/version.h"

#include "dr_build_version.h"

namespace dr {

std::string versionText() {
  std::string text = std::string("dustriders ") + DR_VERSION;
  if (*DR_GIT_DESCRIBE) text += std::string(" (git ") + DR_GIT_DESCRIBE + ")";
  return text;
}

}  // namespace dr

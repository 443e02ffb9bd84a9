# Writes OUT, the header that carries the project's version and, in a git checkout, what
# `git describe` says of the source. Run at every build; the file changes (and what includes it
# recompiles) only when the description does.
set(describe "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" describe --tags --always --dirty
                  WORKING_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE describe
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    set(describe "")
  endif()
endif()
file(CONFIGURE OUTPUT "${OUT}" CONTENT
"#pragma once
#define DR_VERSION \"${VERSION}\"
#define DR_GIT_DESCRIBE \"${describe}\"
")

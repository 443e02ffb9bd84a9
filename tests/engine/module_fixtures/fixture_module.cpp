// A module for the loader's tests: its stamp's shape and build are set at compile time, and
// without FIXTURE_ENTRY it has no entry point at all.
#include "engine/module.h"

#ifdef FIXTURE_ENTRY
namespace {
#ifdef FIXTURE_BUILD
const dr::ModuleStamp kStamp{FIXTURE_ABI, FIXTURE_BUILD};
#else
const dr::ModuleStamp kStamp{FIXTURE_ABI, dr::kModuleBuild};
#endif
}  // namespace

extern "C" const dr::ModuleStamp* dr_fixture_module() { return &kStamp; }
#endif

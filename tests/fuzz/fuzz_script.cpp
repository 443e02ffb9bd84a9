// Scripts are written by players' tools: any text must parse or give a line-numbered error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  auto parsed = dr::parseScript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed.error.empty() && !parsed.actions.empty()) std::abort();
  return 0;
}

// The promotion record comes from the network: any bytes must give a record or nothing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/json_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  auto record = dr::readPromoRecord(std::string_view(reinterpret_cast<const char*>(data), size));
  if (record && record->hasName) (void)record->Name.size();
  return 0;
}

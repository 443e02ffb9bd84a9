#pragma once
// Scores are 32-bit integers that wrap on overflow, as they always have on the phones;
// unsigned arithmetic gives that without signed overflow, and the conversion back is modular
// since C++20. The coin balance itself never wraps (state/coins.h).
#include <cstdint>

namespace dr {

constexpr int32_t addWrapping(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

constexpr int32_t mulWrapping(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

}  // namespace dr

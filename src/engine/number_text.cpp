/*
 * Turns a whole text into a finite double or nothing, with a strtod path that first rejects the
 * forms from_chars would not take.
 */
#include "engine/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace dr {

std::optional<double> parseFinite(std::string_view text) {
  if (text.empty()) return std::nullopt;
  double v = 0;
#ifdef __EMSCRIPTEN__
  // strtod also takes what from_chars refuses: leading blanks, a plus sign, hexadecimal.
  if (text.front() == ' ' || text.front() == '\t' || text.front() == '+' ||
      text.find_first_of("xX") != std::string_view::npos)
    return std::nullopt;
  // strtod needs a terminating zero, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  v = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return std::nullopt;
#else
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Parsing stops at the first unusable character, so "1.5x" yields 1.5 but leaves p short of the
  // end.
  if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
#endif
  // Both parsers accept "inf" and "nan".
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace dr

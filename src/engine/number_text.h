#pragma once
// A number typed on the command line or in a script: the whole text, in the C locale's form, and
// finite. std::from_chars, where the standard library has it for floating point (Emscripten's
// does not: there strtod reads the same forms).
#include <optional>
#include <string_view>

namespace dr {

std::optional<double> parseFinite(std::string_view text);

}  // namespace dr

#pragma once
// Reads small JSON records of named string members, such as the remote promotion record. The
// reader walks the text with a SAX handler and keeps only the members asked for, so nothing
// deep is ever built: nesting beyond the limit stops the parse at once, which keeps a hostile
// answer of a hundred thousand '[' from blowing the stack or the heap.
#include <cstddef>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace dr {

inline constexpr std::size_t kJsonRecordMaxDepth = 32;

// The top level must be one JSON object. Each wanted member that is present must be a string
// and lands in the map under its name; a wanted member of another type rejects the whole record.
// Missing members stay absent; other members are skipped whatever their type. Names are
// case-sensitive; with a repeated name the last one counts. nullopt for anything that is not
// such an object: bad JSON, trailing text, another top-level type, or nesting deeper than
// maxDepth (the top-level object is depth 1).
std::optional<std::map<std::string, std::string>> readJsonRecord(
    std::string_view body, std::initializer_list<std::string_view> fields,
    std::size_t maxDepth = kJsonRecordMaxDepth);

// The remote promotion record: "Name" is the address the promotion button opens, "ImageURL" an
// image address the game carries but does not use.
struct PromoRecord {
  std::string Name;
  std::string ImageURL;
  bool hasName = false;  // "Name" was present (possibly as the empty string)
};

// nullopt unless `body` is a JSON object whose "Name" and "ImageURL", where present, are strings.
std::optional<PromoRecord> readPromoRecord(std::string_view body);

}  // namespace dr

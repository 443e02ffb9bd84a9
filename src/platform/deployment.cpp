/*
 * Builds the settings by starting from a complete built-in set and overwriting single fields with
 * values from a JSON file that pass their check. Opening, parsing and the top-level shape come
 * first, and a failure there returns the built-in set untouched. After that each field stands
 * alone: a reader borrows the parsed document, collects complaints and remembers which keys were
 * asked for. Leftover keys are reported last, and the complaints go out in one log line.
 */
#include "platform/deployment.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <vector>

#include "engine/log.h"

namespace dr {
namespace {

using nlohmann::json;

// The file is a flat object with one array; anything deeper is not ours, and nlohmann parses
// very deep nesting only to crash later while copying it.
constexpr int kMaxDepth = 4;
constexpr std::size_t kMaxFileBytes = 64 * 1024;
constexpr std::size_t kMaxIdChars = 200;
constexpr std::size_t kMaxAddressChars = 2048;
constexpr float kMaxLoadDelayS = 10.0f;

// Derives from a standard exception so that the handler around the parse treats it like a syntax
// error.
struct TooDeep : std::runtime_error {
  TooDeep() : std::runtime_error("nesting too deep") {}
};

// The unsigned type keeps bytes from 0x80 up from comparing as negative. A space fails and an
// empty string passes, so callers must rule out emptiness themselves.
bool printableAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c <= 0x20 || c >= 0x7F) return false;
  return true;
}

bool validId(std::string_view s) { return !s.empty() && s.size() <= kMaxIdChars && printableAscii(s); }

bool validAddress(std::string_view s) {
  if (s.size() > kMaxAddressChars || !printableAscii(s)) return false;
  for (std::string_view scheme : {std::string_view("https://"), std::string_view("http://")})
    if (s.starts_with(scheme)) return s.size() > scheme.size() && s[scheme.size()] != '/';
  return false;
}

// Reads one field into out when it is present and valid; otherwise notes why and leaves out alone.
class FieldReader {
public:
  // Holds a reference, so the parsed document must outlive the reader.
  explicit FieldReader(const json& root) : root_(root) {}

  template <class Check>
  void text(const char* key, std::string& out, Check valid, const char* rule) {
    // Marked before any check, so a known key with a bad value is not also reported as unknown.
    seen_.insert(key);
    const json* v = find(key);
    if (!v) return;
    if (!v->is_string() || !valid(v->get_ref<const std::string&>())) {
      problems_.push_back(fmt::format("{} ({})", key, rule));
      return;
    }
    out = v->get<std::string>();
  }

  void number(const char* key, float& out, float lo, float hi) {
    seen_.insert(key);
    const json* v = find(key);
    if (!v) return;
    // A value of another type becomes NaN and fails the same test as one out of range. The bounds
    // are inclusive and compared as double, before narrowing: 1.00000001 is refused for an upper
    // bound of 1, though it would round to 1.0f.
    const double d = v->is_number() ? v->get<double>() : std::nan("");
    if (!std::isfinite(d) || d < lo || d > hi) {
      problems_.push_back(fmt::format("{} (not a number from {} to {})", key, lo, hi));
      return;
    }
    out = static_cast<float>(d);
  }

  void addresses(const char* key, std::array<std::string, 11>& out) {
    seen_.insert(key);
    const json* v = find(key);
    if (!v) return;
    // The position in the array matters, so a wrong length rejects the whole array instead of
    // filling part of it.
    if (!v->is_array() || v->size() != out.size()) {
      problems_.push_back(fmt::format("{} (not an array of {} addresses)", key, out.size()));
      return;
    }
    // Entries are judged one by one: if only entry 3 is bad, slot 3 keeps its earlier value and
    // the other ten are replaced.
    for (std::size_t i = 0; i < out.size(); ++i) {
      const json& e = (*v)[i];
      if (e.is_string() && validAddress(e.get_ref<const std::string&>()))
        out[i] = e.get<std::string>();
      else
        problems_.push_back(fmt::format("{}[{}] (not an http or https address)", key, i));
    }
  }

  // Must run after all the reads, since a key not yet asked for would count as unknown.
  void noteUnknownKeys() {
    for (const auto& [key, value] : root_.items())
      if (!seen_.count(key)) problems_.push_back(fmt::format("{} (unknown key)", key));
  }

  const std::vector<std::string>& problems() const { return problems_; }

private:
  // Absence is recorded here, so callers just return on null. The pointer leads into the document
  // and is not owned.
  const json* find(const char* key) {
    auto it = root_.find(key);
    if (it == root_.end()) {
      problems_.push_back(fmt::format("{} (missing)", key));
      return nullptr;
    }
    return &*it;
  }

  const json& root_;
  std::set<std::string> seen_;
  std::vector<std::string> problems_;
};

// Sets why only on failure; out may already hold text when false is returned.
bool readFile(const std::string& path, std::string& out, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot open the file";
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) {
    why = "cannot read the file";
    return false;
  }
  if (out.size() > kMaxFileBytes) {
    why = fmt::format("file larger than {} bytes", kMaxFileBytes);
    return false;
  }
  return true;
}

}  // namespace

// The id stays text, so leading zeros count: "0012345" is valid and "12345" is not.
bool isValidGameId(std::string_view gameId) {
  if (gameId.size() != 7) return false;
  for (char c : gameId)
    if (c < '0' || c > '9') return false;
  return true;
}

Deployment defaultDeployment() {
  Deployment d;
  d.appId = "local-app-0001";
  d.adUnitBanner1 = "local-banner-1";
  d.adUnitBanner2 = "local-banner-2";
  d.adUnitInterstitial1 = "local-interstitial-1";
  d.adUnitInterstitial2 = "local-interstitial-2";
  d.gameId = "1234567";
  d.jsonURL = "https://promo.dustriders.invalid/promo.json";
  d.storePage = "https://store.dustriders.invalid/app";
  d.privacyPage = "https://dustriders.invalid/privacy";
  // Slots count from 0 and names from 1, so slot 10 gets game11.
  for (std::size_t i = 0; i < d.crossPromo.size(); ++i)
    d.crossPromo[i] = fmt::format("https://store.dustriders.invalid/game{}", i + 1);
  d.adLoadDelayS = 0.5f;
  d.adFillRate = 1.0f;
  return d;
}

Deployment loadDeployment(const std::string& path) {
  Deployment d = defaultDeployment();

  std::string text, why;
  if (!readFile(path, text, why)) {
    Log::error("deployment settings {}: {}; using the built-in settings", path, why);
    return d;
  }

  json root;
  try {
    // Throwing ends the parse at once; returning false would merely discard the value and read on.
    root = json::parse(text, [](int depth, json::parse_event_t, json&) {
      if (depth > kMaxDepth) throw TooDeep();
      return true;
    });
  } catch (const std::exception& e) {
    Log::error("deployment settings {}: not valid JSON ({}); using the built-in settings", path, e.what());
    return d;
  }
  // Text such as [] or 7 parses without error but has no named fields to read.
  if (!root.is_object()) {
    Log::error("deployment settings {}: not a JSON object; using the built-in settings", path);
    return d;
  }

  FieldReader r(root);
  const char* idRule = "not a non-empty id of printable characters";
  const char* addressRule = "not an http or https address";
  r.text("appId", d.appId, validId, idRule);
  r.text("adUnitBanner1", d.adUnitBanner1, validId, idRule);
  r.text("adUnitBanner2", d.adUnitBanner2, validId, idRule);
  r.text("adUnitInterstitial1", d.adUnitInterstitial1, validId, idRule);
  r.text("adUnitInterstitial2", d.adUnitInterstitial2, validId, idRule);
  r.text("gameId", d.gameId, isValidGameId, "not seven decimal digits");
  r.text("jsonURL", d.jsonURL, validAddress, addressRule);
  r.text("storePage", d.storePage, validAddress, addressRule);
  r.text("privacyPage", d.privacyPage, validAddress, addressRule);
  r.addresses("crossPromo", d.crossPromo);
  r.number("adLoadDelayS", d.adLoadDelayS, 0.0f, kMaxLoadDelayS);
  r.number("adFillRate", d.adFillRate, 0.0f, 1.0f);
  r.noteUnknownKeys();

  if (!r.problems().empty())
    Log::error("deployment settings {}: ignored {}; built-in values used instead", path,
               fmt::join(r.problems(), ", "));
  return d;
}

}  // namespace dr

#include "platform/localization.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/assets.h"
#include "engine/log.h"

namespace dr {
namespace {

using nlohmann::json;

constexpr std::array<LanguageInfo, Localization::kLanguageCount> kLanguages{{
    {Language::English, "en", "English"},
    {Language::Spanish, "es", "Español"},
    {Language::French, "fr", "Français"},
    {Language::German, "de", "Deutsch"},
}};

// Thousands as each language groups them; French keeps its groups together with a no-break space.
constexpr std::array<std::string_view, Localization::kLanguageCount> kGroupSeparator{",", ".", "\u00A0", "."};

// Where a text has a number in it, the number's place is '#'.
constexpr char kNumberMark = '#';

// The longest saved choice we read: a code and a line end, with room for stray spaces.
constexpr std::size_t kChoiceMaxBytes = 32;

// A string file is a flat object of short texts; anything deeper is not ours, and nlohmann
// parses very deep nesting only to crash later while copying it.
constexpr std::size_t kMaxStringFileBytes = 256 * 1024;

struct TooDeep : std::runtime_error {
  TooDeep() : std::runtime_error("nested deeper than a flat object of texts") {}
};

bool readStringFile(const std::string& path, json& out, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = std::strerror(errno);
    return false;
  }
  std::string text;
  text.resize(kMaxStringFileBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxStringFileBytes) {
    why = fmt::format("larger than {} bytes", kMaxStringFileBytes);
    return false;
  }
  try {
    out = json::parse(text, [](int depth, json::parse_event_t, json&) {
      if (depth > 1) throw TooDeep();
      return true;
    });
  } catch (const std::exception& e) {
    why = fmt::format("not valid JSON ({})", e.what());
    return false;
  }
  if (!out.is_object()) {
    why = "not a JSON object";
    return false;
  }
  for (const auto& [key, value] : out.items())
    if (!value.is_string()) {
      why = fmt::format("\"{}\" is not a text", key);
      return false;
    }
  return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The end of a number starting at `i`: digits, and ",ddd" groups after them.
std::size_t numberEnd(std::string_view s, std::size_t i) {
  while (i < s.size()) {
    if (isDigit(s[i])) {
      ++i;
    } else if (s[i] == ',' && i + 3 < s.size() && isDigit(s[i + 1]) && isDigit(s[i + 2]) && isDigit(s[i + 3]) &&
               (i + 4 == s.size() || !isDigit(s[i + 4]))) {
      i += 4;
    } else {
      break;
    }
  }
  return i;
}

}  // namespace

std::span<const LanguageInfo, Localization::kLanguageCount> Localization::languages() { return kLanguages; }

const LanguageInfo& Localization::info(Language language) { return kLanguages[static_cast<std::size_t>(language)]; }

std::string Localization::shippedStrings() { return assetPath("strings"); }

Localization::Localization(std::string dataDir, const std::string& stringsDir) : dataDir_(std::move(dataDir)) {
  loadStrings(stringsDir);
  load();
}

// One file per language, "<code>.json": a flat object from each English text the screens show
// to the language's text. English names the texts; a language file that cannot be read shows all
// of them in English, and one that lacks a text shows that one in English, each said once.
void Localization::loadStrings(const std::string& dir) {
  std::array<json, kLanguageCount> files;
  std::array<bool, kLanguageCount> usable{};
  for (const LanguageInfo& l : kLanguages) {
    const std::string path = fmt::format("{}/{}.json", dir, l.code);
    std::string why;
    json& file = files[static_cast<std::size_t>(l.language)];
    usable[static_cast<std::size_t>(l.language)] = readStringFile(path, file, why);
    if (!usable[static_cast<std::size_t>(l.language)]) {
      if (l.language == Language::English) Log::error("strings {}: {}; no text is translated", path, why);
      else Log::error("strings {}: {}; {} texts show in English", path, why, l.displayName);
      file = json::object();
    }
  }
  const json& english = files[0];

  // Every text lands in one pool, NUL-terminated for ImGui's C-string calls; rows point into it
  // once it is complete, so a lookup reads and never allocates.
  struct Span {
    std::size_t at, size;
  };
  struct RowSpans {
    Span english;
    std::array<Span, kLanguageCount> text;
  };
  auto add = [this](const std::string& text) {
    const Span span{pool_.size(), text.size()};
    pool_ += text;
    pool_ += '\0';
    return span;
  };
  std::vector<RowSpans> spans;
  spans.reserve(english.size());
  for (const auto& [key, value] : english.items()) {
    RowSpans r;
    r.english = add(key);
    r.text.fill(r.english);
    spans.push_back(r);
  }
  for (const LanguageInfo& l : kLanguages) {
    // A file that could not be read has said so already.
    if (l.language == Language::English || !usable[0] || !usable[static_cast<std::size_t>(l.language)]) continue;
    const json& file = files[static_cast<std::size_t>(l.language)];
    std::size_t missing = 0, extra = 0;
    std::string firstMissing, firstExtra;
    std::size_t k = 0;
    for (const auto& [key, value] : english.items()) {
      auto it = file.find(key);
      if (it != file.end()) spans[k].text[static_cast<std::size_t>(l.language)] = add(it->get<std::string>());
      else if (missing++ == 0) firstMissing = key;
      ++k;
    }
    for (const auto& [key, value] : file.items())
      if (!english.contains(key) && extra++ == 0) firstExtra = key;
    if (missing)
      Log::error("strings {}/{}.json: {} text(s) of English missing (first \"{}\"); they show in English", dir, l.code,
                 missing, firstMissing);
    if (extra)
      Log::error("strings {}/{}.json: {} text(s) English does not have (first \"{}\"); never shown", dir, l.code,
                 extra, firstExtra);
  }

  auto view = [this](Span s) { return std::string_view(pool_.data() + s.at, s.size); };
  rows_.reserve(spans.size());
  for (const RowSpans& r : spans) {
    Entry e;
    e.english = view(r.english);
    for (std::size_t k = 0; k < kLanguageCount; ++k) e.text[k] = view(r.text[k]);
    rows_.push_back(e);
  }
  std::sort(rows_.begin(), rows_.end(), [](const Entry& a, const Entry& b) { return a.english < b.english; });
}

std::string Localization::choicePath(const std::string& dataDir) { return dataDir + "/language"; }

const Localization::Entry* Localization::find(std::string_view english) const {
  auto it = std::lower_bound(rows_.begin(), rows_.end(), english,
                             [](const Entry& e, std::string_view key) { return e.english < key; });
  return it != rows_.end() && it->english == english ? &*it : nullptr;
}

const Localization::Entry* Localization::findFramed(std::string_view english, std::string_view& number,
                                                    std::size_t& at) const {
  std::size_t start = std::string_view::npos, end = 0;
  for (std::size_t i = 0; i < english.size();) {
    if (!isDigit(english[i])) {
      ++i;
      continue;
    }
    if (start != std::string_view::npos) return nullptr;  // more than one number: no frame of ours
    start = i;
    end = i = numberEnd(english, i);
  }
  if (start == std::string_view::npos) return nullptr;
  char key[256];
  const std::size_t keyLen = english.size() - (end - start) + 1;
  if (keyLen > sizeof key) return nullptr;
  std::memcpy(key, english.data(), start);
  key[start] = kNumberMark;
  std::memcpy(key + start + 1, english.data() + end, english.size() - end);
  number = english.substr(start, end - start);
  at = start;
  return find({key, keyLen});
}

std::string_view Localization::pick(const Entry& e) const {
  return e.text[static_cast<std::size_t>(current_)];
}

bool Localization::known(std::string_view english) const {
  std::string_view number;
  std::size_t at = 0;
  return find(english) || findFramed(english, number, at);
}

std::string_view Localization::translate(std::string_view english) const {
  if (current_ == Language::English) return english;
  const Entry* e = find(english);
  return e ? pick(*e) : english;
}

std::string_view Localization::translate(std::string_view english, std::span<char> scratch) const {
  if (current_ == Language::English) return english;
  if (const Entry* e = find(english)) return pick(*e);
  std::string_view number;
  std::size_t at = 0;
  const Entry* e = findFramed(english, number, at);
  if (!e) return english;
  const std::string_view frame = pick(*e);
  const std::string_view sep = kGroupSeparator[static_cast<std::size_t>(current_)];
  std::size_t n = 0;
  auto put = [&](std::string_view s) {
    if (n + s.size() >= scratch.size()) return false;  // keep a byte for the terminator
    std::memcpy(scratch.data() + n, s.data(), s.size());
    n += s.size();
    return true;
  };
  for (char c : frame) {
    if (c != kNumberMark) {
      if (!put({&c, 1})) return english;
      continue;
    }
    for (char d : number)
      if (!put(d == ',' ? sep : std::string_view(&d, 1))) return english;
  }
  scratch[n] = '\0';
  return {scratch.data(), n};
}

void Localization::choose(Language language) {
  current_ = language;
  if (!dataDir_.empty() && !save() && !saveFailureLogged_) {
    Log::error("language: cannot keep the choice in {} ({}); it holds until the game closes", choicePath(dataDir_),
               std::strerror(errno));
    saveFailureLogged_ = true;
  }
}

// A phone's locale is a word like "fr"; we read a few bytes at most and accept only a code we
// offer, so whatever else lies there (another program's file, a torn write) means English.
void Localization::load() {
  if (dataDir_.empty()) return;
  const std::string path = choicePath(dataDir_);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT) Log::error("language: cannot read {} ({}); English", path, std::strerror(errno));
    return;
  }
  char buf[kChoiceMaxBytes + 1];
  std::size_t n = 0;
  for (;;) {
    const ssize_t r = ::read(fd, buf + n, sizeof buf - n);
    if (r > 0 && (n += static_cast<std::size_t>(r)) < sizeof buf) continue;
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      Log::error("language: cannot read {} ({}); English", path, std::strerror(errno));
      ::close(fd);
      return;
    }
    break;
  }
  ::close(fd);
  std::string_view text(buf, n);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  for (const LanguageInfo& l : kLanguages)
    if (n <= kChoiceMaxBytes && text == l.code) {
      current_ = l.language;
      return;
    }
  Log::error("language: {} names no language we offer; English", path);
}

// Written aside and renamed over the old file, so a crash leaves either choice, never half of one.
bool Localization::save() const {
  const std::string path = choicePath(dataDir_);
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  char line[8];
  const std::string_view code = info(current_).code;
  std::memcpy(line, code.data(), code.size());
  line[code.size()] = '\n';
  const std::size_t len = code.size() + 1;
  bool ok = ::write(fd, line, len) == static_cast<ssize_t>(len) && ::fsync(fd) == 0;
  const int writeErr = errno;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return true;
  const int err = ok ? errno : writeErr;
  ::unlink(temp.c_str());
  errno = err;
  return false;
}

}  // namespace dr

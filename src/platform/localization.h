#pragma once
// The platform's localization facility. The game and its scenes speak English only (texts are
// also what the game's own logic compares), and what is drawn goes through translate() on its
// way to the screen. The chosen language is the device's setting rather than the game's: it
// lives in a small file of its own in the data folder ("language"), apart from the saved game,
// and survives launches as a phone's locale does. A file that is missing, unreadable or names
// no language we offer leaves the game in English.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dr {

enum class Language : uint8_t { English, Spanish, French, German };

struct LanguageInfo {
  Language language;
  std::string_view code;         // what the saved choice holds: "en", "es", "fr", "de"
  std::string_view displayName;  // the language's own name for itself
};

class Localization {
public:
  static constexpr std::size_t kLanguageCount = 4;

  // `dataDir` empty: the choice lives for this process only. The texts are read once, here,
  // from `stringsDir` (one "<code>.json" per language).
  explicit Localization(std::string dataDir = {}, const std::string& stringsDir = shippedStrings());
  // The rows point into the object's own pool.
  Localization(const Localization&) = delete;
  Localization& operator=(const Localization&) = delete;

  // The folder of the string files the game ships with.
  static std::string shippedStrings();

  static std::span<const LanguageInfo, kLanguageCount> languages();
  static const LanguageInfo& info(Language language);

  Language current() const { return current_; }
  // Switches at once and keeps the choice for the next launch. A failed save is logged once and
  // the choice still holds for this run.
  void choose(Language language);

  // The current language's text for an English one; anything we have no text for (numbers,
  // riders' names, coin counts) comes back unchanged. The view points into the loaded texts or at
  // the input, so its data() is NUL-terminated whenever the input's is.
  std::string_view translate(std::string_view english) const;
  // As above, and also texts the game assembles around one number ("Buy in 25,000 coins"):
  // the number is set into the translated frame, written into `scratch` (NUL-terminated). A
  // result that would not fit comes back in English. Never allocates.
  std::string_view translate(std::string_view english, std::span<char> scratch) const;

  // Whether a text, or its frame around one number, has a row in the string files (a row may
  // keep the English word where a language shares it).
  bool known(std::string_view english) const;

  // "<dataDir>/language".
  static std::string choicePath(const std::string& dataDir);

private:
  struct Entry {
    std::string_view english;
    std::array<std::string_view, kLanguageCount> text;  // by Language
  };
  void loadStrings(const std::string& dir);
  const Entry* find(std::string_view english) const;
  // The row of a text with exactly one number in it, the number's place written as '#'.
  const Entry* findFramed(std::string_view english, std::string_view& number, std::size_t& at) const;
  std::string_view pick(const Entry& e) const;
  void load();
  bool save() const;

  std::string dataDir_;
  Language current_ = Language::English;
  std::string pool_;          // every text, filled once at construction
  std::vector<Entry> rows_;   // sorted by English; lookups only read it
  mutable bool saveFailureLogged_ = false;
};

}  // namespace dr

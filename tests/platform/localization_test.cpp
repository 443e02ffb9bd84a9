/*
 * Checks how texts are looked up in the chosen language, that the shipped string files agree with
 * each other, and that the chosen language is saved and read back. A test builds a Localization,
 * calls choose and then compares what translate returns; whatever has no translation must come
 * back as the English text passed in. Tests that write files work in a scratch folder, and the
 * number of entries in errors shows that a problem was reported, and reported once. Damaged or
 * unwritable files must never stop a language from being chosen for the current run.
 */
#include "platform/localization.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "support/scratch_dir_fixture.h"

namespace dr {
namespace {

namespace fs = std::filesystem;

struct LookupCase {
  Language language;
  std::string english;
  // Equal to english where the lookup is expected to miss.
  std::string shown;
};

// PrintToString puts the text in quotes, so the empty case and the one with a trailing space can
// be told apart in a failure message.
void PrintTo(const LookupCase& c, std::ostream* os) {
  *os << Localization::info(c.language).code << " " << ::testing::PrintToString(c.english);
}

class LocalizationLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LocalizationLookup, ShowsTheLanguagesTextAndPassesTheRestThrough) {
  const LookupCase& c = GetParam();
  Localization loc;
  loc.choose(c.language);
  // Has to live as long as the view returned below, which may point into it when a text is put
  // together around a number.
  std::array<char, 128> scratch{};
  const std::string_view got = loc.translate(c.english, scratch);
  EXPECT_EQ(got, c.shown);
  // Drawn straight into ImGui's C-string calls: the byte after the text ends it.
  EXPECT_EQ(got.data()[got.size()], '\0');
}

// In the frame cases the number is lifted out, the words around it are looked up and the number
// goes back in: "Buy in 25,000 coins" matches "Buy in # coins", and 25,000 returns as 25.000 in
// German. Digits are kept as written, so PLAYER 01 does not become JUGADOR 1. The match is exact:
// one space after "RIVAL 3" makes it a miss.
INSTANTIATE_TEST_SUITE_P(
    Tables, LocalizationLookup,
    ::testing::Values(
        LookupCase{Language::French, "PLAY", "JOUER"},
        LookupCase{Language::German, "SETTINGS", "OPTIONEN"},
        LookupCase{Language::Spanish, "Medium", "Media"},
        LookupCase{Language::French, "LEAVE THE DUST?", "QUITTER LA PISTE\u00A0?"},
        LookupCase{Language::English, "PLAY", "PLAY"},
        // Misses come back as they are: names, numbers, clocks, texts with two numbers.
        LookupCase{Language::German, "Ann", "Ann"},
        LookupCase{Language::German, "12345", "12345"},
        LookupCase{Language::French, "00:07", "00:07"},
        LookupCase{Language::Spanish, "x3", "x3"},
        LookupCase{Language::Spanish, "", ""},
        // A frame around one number keeps the number, grouped as the language groups it.
        LookupCase{Language::German, "Buy in 25,000 coins", "Für 25.000 Münzen kaufen"},
        LookupCase{Language::French, "Buy in 100,000 coins", "Acheter pour 100\u00A0000 pièces"},
        LookupCase{Language::Spanish, "Not Enough Coins! Buy in 50,000 coins",
                   "¡No tienes monedas suficientes! Comprar por 50.000 monedas"},
        LookupCase{Language::German, "RIVAL 3", "RIVALE 3"},
        LookupCase{Language::Spanish, "PLAYER 01", "JUGADOR 01"},
        LookupCase{Language::French, "SKIP  2,500", "PASSER  2\u00A0500"},
        LookupCase{Language::German, "RIVAL 3 ", "RIVAL 3 "}));

TEST(Localization, AFrameThatDoesNotFitTheScratchStaysEnglish) {
  Localization loc;
  loc.choose(Language::Spanish);
  std::array<char, 12> small{};
  // The whole 19-character input comes back, not a translation cut to 12 bytes.
  EXPECT_EQ(loc.translate("Buy in 25,000 coins", small), "Buy in 25,000 coins");
  // Without a scratch there is nowhere to assemble a frame.
  EXPECT_EQ(loc.translate("Buy in 25,000 coins"), "Buy in 25,000 coins");
  // A text without a number needs no assembling, so it is translated even with no scratch.
  EXPECT_EQ(loc.translate("PLAY"), "JUGAR");
}

TEST(Localization, OffersFourLanguagesByTheirOwnNames) {
  std::vector<std::string> names;
  for (const LanguageInfo& l : Localization::languages()) names.emplace_back(l.displayName);
  // The vectors are compared in order, so moving a language in the list fails here too.
  EXPECT_EQ(names, (std::vector<std::string>{"English", "Español", "Français", "Deutsch"}));
}

// The shipped string files: one per language offered, each with exactly English's texts, and
// English showing every text as the scenes hold it.
TEST(LocalizationFiles, EveryLanguageHasEveryTextAndNoOther) {
  const fs::path folder = Localization::shippedStrings();
  std::set<std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) files.insert(e.path().filename().string());
  std::set<std::string> expectedFiles;
  for (const LanguageInfo& l : Localization::languages()) expectedFiles.insert(std::string(l.code) + ".json");
  // Compared as sets both ways: a language without a file fails, and so does a stray file in the
  // folder.
  EXPECT_EQ(files, expectedFiles);

  // parse throws when the file is absent or malformed, which fails the test at that point.
  auto read = [&](std::string_view code) {
    std::ifstream in(folder / (std::string(code) + ".json"));
    return nlohmann::json::parse(in);
  };
  const nlohmann::json english = read("en");
  ASSERT_TRUE(english.is_object());
  // The loops below run over English's texts, so a nearly empty en.json would let them pass with
  // hardly anything checked.
  EXPECT_GT(english.size(), 100u);
  for (const auto& [key, value] : english.items()) EXPECT_EQ(value, key) << "en.json shows texts as they are";
  for (const LanguageInfo& l : Localization::languages()) {
    const nlohmann::json file = read(l.code);
    for (const auto& [key, value] : english.items()) {
      // These two must be ASSERTs: at() throws for an absent key and get<std::string>() for a
      // value that is not a string.
      ASSERT_TRUE(file.contains(key)) << l.code << ".json lacks \"" << key << "\"";
      ASSERT_TRUE(file.at(key).is_string()) << l.code << ": " << key;
      const std::string text = file.at(key).get<std::string>();
      EXPECT_FALSE(text.empty()) << l.code << ": " << key;
      // A text around a number keeps exactly one place for it.
      EXPECT_EQ(std::count(key.begin(), key.end(), '#'), std::count(text.begin(), text.end(), '#')) << l.code << ": " << key;
    }
    // The loop above finds texts that are missing and this one finds extras; together they make
    // the two key sets equal.
    for (const auto& [key, value] : file.items()) EXPECT_TRUE(english.contains(key)) << l.code << " has extra \"" << key << "\"";
  }
}

class LocalizationStrings : public test::ScratchDirTest {
protected:
  void write(std::string_view code, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // Localization reads it. Binary mode keeps the bytes as given.
    std::ofstream(dir / (std::string(code) + ".json"), std::ios::binary) << text;
  }
};

TEST_F(LocalizationStrings, AMissingTextShowsInEnglishAndABadFileShowsAllOfItsLanguageInEnglish) {
  write("en", R"({"PLAY": "PLAY", "EXIT": "EXIT", "Buy in # coins": "Buy in # coins"})");
  write("es", R"({"PLAY": "JUGAR", "EXIT": "SALIR", "Buy in # coins": "Comprar por # monedas"})");
  write("fr", R"({"PLAY": "JOUER", "Buy in # coins": "Acheter pour # pièces", "QUIT": "QUITTER"})");
  write("de", R"({"PLAY": {"nested": "SPIELEN"}})");
  // The second argument is the folder of string files; the first, left empty here, is where the
  // choice would be saved.
  Localization loc({}, dir.string());
  EXPECT_EQ(errors.size(), 3u) << "fr: one missing, one extra; de: not a flat file of texts";
  std::array<char, 64> scratch{};
  struct Case {
    Language language;
    const char* english;
    const char* shown;
  };
  const Case cases[] = {
      {Language::Spanish, "EXIT", "SALIR"},
      {Language::French, "PLAY", "JOUER"},
      {Language::French, "EXIT", "EXIT"},  // missing in fr.json
      {Language::French, "QUIT", "QUIT"},  // only in fr.json: not a text of ours
      {Language::French, "Buy in 2,500 coins", "Acheter pour 2\u00A0500 pièces"},
      {Language::German, "PLAY", "PLAY"},
  };
  // One scratch serves every case because each result is compared before the next translate call
  // can overwrite it.
  for (const Case& c : cases) {
    loc.choose(c.language);
    EXPECT_EQ(loc.translate(c.english, scratch), c.shown) << Localization::info(c.language).code << " " << c.english;
  }
}

TEST_F(LocalizationStrings, WithoutEnglishsFileNothingIsTranslated) {
  write("fr", R"({"PLAY": "JOUER"})");
  Localization loc({}, dir.string());
  loc.choose(Language::French);
  EXPECT_EQ(loc.translate("PLAY"), "PLAY");
  // What counts as known comes from English's file, so PLAY in fr.json is not enough.
  EXPECT_FALSE(loc.known("PLAY"));
  // The three are en, es and de. fr.json can be read, and its PLAY, which English lacks, adds no
  // fourth line.
  EXPECT_EQ(errors.size(), 3u) << "one line for each file that could not be read";
}

class LocalizationSaved : public test::ScratchDirTest {
protected:
  // Asks the class itself for the path, so the damage tests write exactly the file it will read.
  fs::path file() const { return Localization::choicePath(dir.string()); }
};

TEST_F(LocalizationSaved, TheChoiceOutlivesTheProcess) {
  {
    // Nothing is saved yet, which is no error: the run starts in English and errors is still empty
    // at the end.
    Localization first(dir.string());
    EXPECT_EQ(first.current(), Language::English);
    first.choose(Language::French);
  }
  Localization second(dir.string());
  EXPECT_EQ(second.current(), Language::French);
  EXPECT_EQ(second.translate("PLAY"), "JOUER");
  second.choose(Language::German);
  // second is still alive here, so the choice must reach the disk within choose and not in the
  // destructor.
  EXPECT_EQ(Localization(dir.string()).current(), Language::German);
  // Only the file itself: the temporary it was written through is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  EXPECT_TRUE(errors.empty());
}

struct DamageCase {
  const char* name;
  std::string bytes;  // written as the saved choice; "<dir>" puts a folder there
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class LocalizationDamaged : public LocalizationSaved, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(LocalizationDamaged, FallsBackToEnglishAndCanStillChoose) {
  const DamageCase& c = GetParam();
  // A folder at that path can be neither read as a choice nor overwritten like a file, so the
  // check that the new choice was saved is skipped for it below.
  if (c.bytes == "<dir>") fs::create_directories(file());
  else std::ofstream(file(), std::ios::binary) << c.bytes;
  Localization loc(dir.string());
  EXPECT_EQ(loc.current(), Language::English);
  EXPECT_EQ(loc.translate("PLAY"), "PLAY");
  // Counted before choose, because a choice that cannot be saved may log a line of its own.
  EXPECT_EQ(errors.size(), 1u) << "one clear line about the saved choice";
  loc.choose(Language::Spanish);
  EXPECT_EQ(loc.current(), Language::Spanish);
  if (c.bytes != "<dir>") {
    EXPECT_EQ(Localization(dir.string()).current(), Language::Spanish);
  }
}

// Garbage passes its length, 5, since the zero byte would otherwise end the string after two.
// CodeInALongFile and TwoCodes both begin with a valid "fr" and are still refused: the file counts
// as a whole, not by its first letters.
INSTANTIATE_TEST_SUITE_P(
    Files, LocalizationDamaged,
    ::testing::Values(DamageCase{"Garbage", std::string("\x01\xff\x00zz", 5)},
                      DamageCase{"UnknownCode", "klingon\n"}, DamageCase{"Empty", ""},
                      DamageCase{"CodeInALongFile", "fr" + std::string(200, ' ')},
                      DamageCase{"TwoCodes", "fr\nde\n"}, DamageCase{"AFolder", "<dir>"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(LocalizationSaved, AFolderThatCannotTakeTheChoiceKeepsItForTheRun) {
  const fs::path missing = dir / "not" / "there";
  Localization loc(missing.string());
  loc.choose(Language::German);
  // This save cannot succeed either, yet the language must change and no second line may be
  // logged.
  loc.choose(Language::French);
  EXPECT_EQ(loc.current(), Language::French);
  EXPECT_EQ(errors.size(), 1u) << "logged once, not on every choice";
  // Saving must not create the folders on the way to its file.
  EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
}  // namespace dr

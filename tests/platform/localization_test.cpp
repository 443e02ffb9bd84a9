#include "platform/localization.h"


#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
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
  std::string shown;
};

void PrintTo(const LookupCase& c, std::ostream* os) {
  *os << Localization::info(c.language).code << " " << ::testing::PrintToString(c.english);
}

class LocalizationLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LocalizationLookup, ShowsTheLanguagesTextAndPassesTheRestThrough) {
  const LookupCase& c = GetParam();
  Localization loc;
  loc.choose(c.language);
  std::array<char, 128> scratch{};
  const std::string_view got = loc.translate(c.english, scratch);
  EXPECT_EQ(got, c.shown);
  // Drawn straight into ImGui's C-string calls: the byte after the text ends it.
  EXPECT_EQ(got.data()[got.size()], '\0');
}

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
  EXPECT_EQ(loc.translate("Buy in 25,000 coins", small), "Buy in 25,000 coins");
  // Without a scratch there is nowhere to assemble a frame.
  EXPECT_EQ(loc.translate("Buy in 25,000 coins"), "Buy in 25,000 coins");
  EXPECT_EQ(loc.translate("PLAY"), "JUGAR");
}

TEST(Localization, OffersFourLanguagesByTheirOwnNames) {
  std::vector<std::string> names;
  for (const LanguageInfo& l : Localization::languages()) names.emplace_back(l.displayName);
  EXPECT_EQ(names, (std::vector<std::string>{"English", "Español", "Français", "Deutsch"}));
}

class LocalizationSaved : public test::ScratchDirTest {
protected:
  fs::path file() const { return Localization::choicePath(dir.string()); }
};

TEST_F(LocalizationSaved, TheChoiceOutlivesTheProcess) {
  {
    Localization first(dir.string());
    EXPECT_EQ(first.current(), Language::English);
    first.choose(Language::French);
  }
  Localization second(dir.string());
  EXPECT_EQ(second.current(), Language::French);
  EXPECT_EQ(second.translate("PLAY"), "JOUER");
  second.choose(Language::German);
  EXPECT_EQ(Localization(dir.string()).current(), Language::German);
  // Only the file itself: the temporary it was written through is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  EXPECT_TRUE(errors.empty());
}

struct DamageCase {
  const char* name;
  std::string bytes;  // written as the saved choice; "<dir>" puts a folder there
};

class LocalizationDamaged : public LocalizationSaved, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(LocalizationDamaged, FallsBackToEnglishAndCanStillChoose) {
  const DamageCase& c = GetParam();
  if (c.bytes == "<dir>") fs::create_directories(file());
  else std::ofstream(file(), std::ios::binary) << c.bytes;
  Localization loc(dir.string());
  EXPECT_EQ(loc.current(), Language::English);
  EXPECT_EQ(loc.translate("PLAY"), "PLAY");
  EXPECT_EQ(errors.size(), 1u) << "one clear line about the saved choice";
  loc.choose(Language::Spanish);
  EXPECT_EQ(loc.current(), Language::Spanish);
  if (c.bytes != "<dir>") {
    EXPECT_EQ(Localization(dir.string()).current(), Language::Spanish);
  }
}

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
  loc.choose(Language::French);
  EXPECT_EQ(loc.current(), Language::French);
  EXPECT_EQ(errors.size(), 1u) << "logged once, not on every choice";
  EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
}  // namespace dr

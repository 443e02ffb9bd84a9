/*
 * Checks how deployment settings are read from a JSON file on top of built-in defaults. A file
 * that can't be used as a whole gives the defaults and one logged error, while a single bad field
 * falls back alone and the others are still read. Most tests start from the shipped file, change
 * it, write it to the scratch folder and load that copy. Errors collect in the fixture, so tests
 * that load several times clear them in between.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/log.h"
#include "platform/deployment.h"
#include "support/scratch_dir_fixture.h"

namespace dr {
namespace {

namespace fs = std::filesystem;

// Set during static initialisation, so assetPath has to work before any test has started.
const std::string kShipped = assetPath("deployment.json");

class DeploymentSettings : public test::ScratchDirTest {
protected:
  std::string write(const std::string& text) {
    const fs::path p = dir / "deployment.json";
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // loader opens it. Each call overwrites the last file.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    return p.string();
  }

  // The shipped file with one member changed (or removed when value is discarded).
  std::string shippedWith(const std::string& key, const nlohmann::json& value) {
    std::ifstream in(kShipped);
    nlohmann::json j = nlohmann::json::parse(in);
    if (value.is_discarded())
      j.erase(key);
    else
      j[key] = value;
    return write(j.dump(2));
  }
};

bool underInvalidDomain(const std::string& url) {
  const auto start = url.find("://");
  if (start == std::string::npos) return false;
  const std::string host = url.substr(start + 3, url.find('/', start + 3) - start - 3);
  return host == "invalid" || host.ends_with(".invalid");
}

TEST_F(DeploymentSettings, ShippedFileLoadsCleanlyAndEqualsTheBuiltInSettings) {
  const Deployment d = loadDeployment(kShipped);
  // The message is evaluated only when the check fails, so front() isn't called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(d, defaultDeployment());
}

TEST_F(DeploymentSettings, BuiltInSettingsContactNothingReal) {
  const Deployment d = defaultDeployment();
  std::vector<std::string> urls{d.jsonURL, d.storePage, d.privacyPage};
  urls.insert(urls.end(), d.crossPromo.begin(), d.crossPromo.end());
  for (const auto& url : urls) EXPECT_TRUE(underInvalidDomain(url)) << url;
  for (const auto& id : {d.appId, d.adUnitBanner1, d.adUnitBanner2, d.adUnitInterstitial1, d.adUnitInterstitial2})
    EXPECT_TRUE(id.starts_with("local-")) << id;
  EXPECT_TRUE(isValidGameId(d.gameId));
  EXPECT_EQ(d.adFillRate, 1.0f);
  EXPECT_EQ(d.adLoadDelayS, 0.5f);
}

TEST_F(DeploymentSettings, BadFileFallsBackWithOneErrorLine) {
  struct Case {
    const char* what;
    std::string text;
  };
  // The deeply nested and the oversized text are both well-formed JSON, so a syntax error can't be
  // what turns them down.
  const std::vector<Case> cases{
      {"not JSON", "{ \"appId\": "},
      {"not an object", "[1, 2, 3]"},
      {"too deep", std::string(5000, '[') + std::string(5000, ']')},
      {"too large", "{\"appId\": \"" + std::string(70000, 'x') + "\"}"},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    errors.clear();
    EXPECT_EQ(loadDeployment(write(c.text)), defaultDeployment()) << c.what;
    EXPECT_EQ(errors.size(), 1u) << c.what;
  }
  errors.clear();
  EXPECT_EQ(loadDeployment((dir / "absent.json").string()), defaultDeployment());
  EXPECT_EQ(errors.size(), 1u);
}

// Each case must log one line that names its key. The cases cover wrong length, wrong characters,
// wrong type, a missing key, an unwanted URL scheme, a URL without host, a list that is too short
// and numbers out of range.
TEST_F(DeploymentSettings, InvalidFieldKeepsItsBuiltInValueAndTheRestIsRead) {
  struct Case {
    const char* key;
    nlohmann::json value;
  };
  const std::vector<Case> cases{
      {"gameId", "123456"},
      {"gameId", "12345678"},
      {"gameId", "12a4567"},
      {"gameId", " 123456"},
      {"gameId", 1234567},
      {"gameId", nlohmann::json(nlohmann::json::value_t::discarded)},
      {"appId", ""},
      {"adUnitBanner1", "has space"},
      {"jsonURL", "file:///etc/passwd"},
      {"storePage", "https://"},
      {"crossPromo", nlohmann::json::array({"https://a.invalid/1"})},
      {"adFillRate", 1.5},
      {"adFillRate", "1"},
      {"adLoadDelayS", -0.1},
  };
  for (const auto& c : cases) {
    errors.clear();
    // Every other field differs from the built-in value, so a wholesale fallback would show.
    nlohmann::json j = nlohmann::json::parse(std::ifstream(kShipped));
    j["privacyPage"] = "https://example.invalid/other-privacy";
    j["adLoadDelayS"] = 2.0;
    // A discarded value can't be stored in JSON, so the table uses it to mark a key that is to be
    // removed.
    if (c.value.is_discarded())
      j.erase(c.key);
    else
      j[c.key] = c.value;
    const Deployment d = loadDeployment(write(j.dump()));
    const Deployment def = defaultDeployment();
    const std::string why = std::string(c.key) + " = " + c.value.dump();
    EXPECT_EQ(errors.size(), 1u) << why;
    if (!errors.empty()) {
      EXPECT_NE(errors[0].find(c.key), std::string::npos) << errors[0];
    }
    EXPECT_EQ(d.privacyPage, c.key == std::string("privacyPage") ? def.privacyPage
                                                                 : "https://example.invalid/other-privacy");
    // In the adLoadDelayS case the bad value has replaced the 2.0 written above, so there is
    // nothing to compare.
    if (c.key != std::string("adLoadDelayS")) {
      EXPECT_EQ(d.adLoadDelayS, 2.0f) << why;
    }
    EXPECT_EQ(d.gameId, def.gameId) << why;
    EXPECT_EQ(d.crossPromo, def.crossPromo) << why;
    EXPECT_EQ(d.adFillRate, def.adFillRate) << why;
  }
}

// Also pins what is accepted: plain http, a delay of 0 given as an integer, and 11 promo links,
// whose last one is checked. 0.25 is exact as a float, so it can be compared with ==.
TEST_F(DeploymentSettings, EveryFieldIsRead) {
  nlohmann::json j = nlohmann::json::parse(std::ifstream(kShipped));
  j["appId"] = "app-9";
  j["adUnitBanner1"] = "b-1";
  j["adUnitBanner2"] = "b-2";
  j["adUnitInterstitial1"] = "i-1";
  j["adUnitInterstitial2"] = "i-2";
  j["gameId"] = "7654321";
  j["jsonURL"] = "http://promo.example.invalid/p.json";
  j["storePage"] = "https://s.invalid/app";
  j["privacyPage"] = "https://p.invalid/";
  for (int i = 0; i < 11; ++i) j["crossPromo"][i] = "https://x.invalid/" + std::to_string(i);
  j["adLoadDelayS"] = 0;
  j["adFillRate"] = 0.25;
  const Deployment d = loadDeployment(write(j.dump()));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(d.appId, "app-9");
  EXPECT_EQ(d.adUnitBanner1, "b-1");
  EXPECT_EQ(d.adUnitBanner2, "b-2");
  EXPECT_EQ(d.adUnitInterstitial1, "i-1");
  EXPECT_EQ(d.adUnitInterstitial2, "i-2");
  EXPECT_EQ(d.gameId, "7654321");
  EXPECT_EQ(d.jsonURL, "http://promo.example.invalid/p.json");
  EXPECT_EQ(d.storePage, "https://s.invalid/app");
  EXPECT_EQ(d.privacyPage, "https://p.invalid/");
  EXPECT_EQ(d.crossPromo[10], "https://x.invalid/10");
  EXPECT_EQ(d.adLoadDelayS, 0.0f);
  EXPECT_EQ(d.adFillRate, 0.25f);
}

// The key differs from gameId only in case, so names must match exactly. The proper gameId is
// still in the file, which keeps the unknown key as the only error.
TEST_F(DeploymentSettings, UnknownKeyIsReported) {
  loadDeployment(shippedWith("gameID", "1234567"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("gameID"), std::string::npos);
}

// The id is text, so leading zeros count. Three of the bad ones have seven characters but include
// a letter, a sign or a space. The last starts with a full-width digit, which takes three bytes in
// UTF-8 and isn't an ASCII digit.
TEST(DeploymentGameId, ExactlySevenDigits) {
  for (const char* ok : {"1234567", "0000000", "9999999"}) EXPECT_TRUE(isValidGameId(ok)) << ok;
  for (const char* bad : {"", "123456", "12345678", "123456a", "-123456", "123 567", "１234567"})
    EXPECT_FALSE(isValidGameId(bad)) << bad;
}

}  // namespace
}  // namespace dr

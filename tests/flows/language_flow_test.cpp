// The language card as a player uses it: pressing a language in the real game keeps the choice
// with the platform, and the next launch starts in it. And every text the screens show (as
// built, and the ones the game writes while it runs) has a row in the platform's tables, so no
// screen is left half in English.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/service_set.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "fault_process.h"
#include "menu/menu_screen.h"
#include "platform/localization.h"
#include "scenes/scene_registry.h"
#include "state/keys.h"
#include "state/scenes.h"
#include "state/static_flags.h"
#include "vehicle/mobile_controls.h"

namespace dr {
namespace {

using fault::ChildResult;
using fault::runChild;
using fault::ScratchDir;

// The line --list-objects prints for the object whose name is `name`.
std::string listedLine(const std::string& out, const std::string& name) {
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const std::string path = line.substr(0, line.find('\t'));
    if (path == name || path.ends_with("/" + name)) return line;
  }
  return {};
}

TEST(LanguageFlow, PressingALanguageKeepsItForTheNextLaunch) {
  ScratchDir dir("language");
  const std::string data = (dir / "data").string();
  // A fresh install opens on the language card.
  const std::string script = fault::writeFile(dir / "script.txt", "Menu 0.5 click LangFrancais\n");
  const ChildResult first =
      runChild({"--headless", "--data-dir", data, "--seconds", "1", "--script", script, "--dump-prefs"});
  ASSERT_TRUE(first.exitedWith(0)) << first.describe();
  EXPECT_EQ(Localization(data).current(), Language::French);
  // The saved game's own keys are left as they were: the choice is the platform's.
  const fault::Json prefs = fault::dumpedPrefs(first.out);
  ASSERT_TRUE(prefs.is_object()) << first.out;
  for (auto& [key, value] : prefs.items()) EXPECT_EQ(key.find("ang"), std::string::npos) << key;

  // The next launch builds the card with French marked as the current language.
  const ChildResult second = runChild({"--headless", "--data-dir", data, "--list-objects", "Menu"});
  ASSERT_TRUE(second.exitedWith(0)) << second.describe();
  EXPECT_NE(listedLine(second.out, "LangFrancaisMark").find("self=1"), std::string::npos) << second.out;
  EXPECT_NE(listedLine(second.out, "LangEnglishMark").find("self=0"), std::string::npos) << second.out;
}

// Texts that read the same in every language: names, numbers and signs.
bool sharedEverywhere(const std::string& text) {
  static const std::set<std::string> kNames{"DUST RIDERS", "SAND FOX", "RED VIPER", "MUD HOG", "BLUE STORM",
                                            "GOLD RUSH",   "Nitro",    "NOS",       "Joystick", "OK",
                                            "Ultra",       "English",  "Español",   "Français", "Deutsch"};
  if (kNames.count(text)) return true;
  for (char c : text)
    if (std::isalpha(static_cast<unsigned char>(c)) && c != 'x') return false;
  return true;
}

class EveryText : public ::testing::Test {
protected:
  EveryText() : services(engine, ServiceSetOptions{}) {
    registerGameScenes(engine, services.services());
    loc.choose(Language::German);
  }
  ~EveryText() override {
    EndScreenFlags::EndingBool = false;
    PlayerFlags::winlose = 0;
  }
  void collectScene() {
    for (auto& o : engine.scene()->objects()) {
      if (auto* t = o->get<TextLabel>()) note(t->text, o->path());
      if (auto* b = o->get<Button>()) note(b->label, o->path());
      if (auto* f = o->get<TextField>()) note(f->placeholder, o->path());
    }
  }
  void note(const std::string& text, const std::string& where) {
    if (!text.empty()) texts.insert({text, where});
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(1.0f / 60.0f);
  }
  void click(const char* name) {
    SceneObject* o = engine.scene()->find(name);
    ASSERT_NE(o, nullptr) << name;
    engine.click(*o);
  }

  Engine engine;
  ServiceSet services;
  Localization loc;
  std::set<std::pair<std::string, std::string>> texts;
};

TEST_F(EveryText, HasARowInTheTables) {
  // The menu as built, then the garage's prices (with and without the coins for them).
  engine.prefs().setInt(keys::onlyone, 2);
  engine.loadSceneNow(scenes::Menu);
  frames(2);
  collectScene();
  click("OpenGarage");
  for (int quad = 1; quad < 5; ++quad) {
    click("NextQuad");
    frames(1);
    collectScene();
    click("BuyBtn");
    frames(1);
    collectScene();
  }
  for (int q = 0; q < 5; ++q) note(qualityLabel(q), "quality");
  for (int s = 0; s < 4; ++s) note(MobileControls::schemeName(s), "scheme");

  engine.prefs().setInt(keys::LevelNumber, 1);
  engine.loadSceneNow(scenes::Race);
  frames(1);
  collectScene();

  // Results for every place.
  for (int place = 1; place <= 5; ++place) {
    engine.prefs().setInt(keys::PlayerPosition, place);
    engine.loadSceneNow(scenes::Ending);
    frames(60 * 3);
    collectScene();
  }

  std::vector<std::string> missing;
  for (const auto& [text, where] : texts)
    if (!sharedEverywhere(text) && !loc.known(text)) missing.push_back("\"" + text + "\" (" + where + ")");
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
  EXPECT_GT(texts.size(), 100u) << "the walk saw the screens";
}

}  // namespace
}  // namespace dr

// Start-up of the menu over its first, second and later loads, the settings and the back key.
#include "engine/audio.h"
#include "menu/menu_screen.h"
#include "menu/scene_fixture.h"

namespace dr::test {
namespace {

// Loads the menu with different stored values and checks which panels show, what the engine is set
// to and what is written back. The stored onlyone value tells the starts apart: the first load
// takes it from nothing to 1, the second to 2, and later ones leave it at 2. Tests of the ordinary
// menu therefore store 2 before loading, while those that leave it unset get the first-run screen.
class MainMenu : public SceneFixture {};

// The pointers of the first start; hand2 is left out because it stays hidden on the first and
// second starts alike.
const char* const kPointers[] = {"handLang", "hand1", "hand3", "hand4", "hand5", "level1hand", "level2hand",
                                 "level3hand"};

TEST_F(MainMenu, FirstStartShowsSettingsLanguageAndPointers) {
  // A level other than 2, so the check below proves that the first start sets the quality itself.
  engine.setQualityLevel(4);
  load("Menu");

  EXPECT_FALSE(own("MenuScr"));
  EXPECT_TRUE(own("SettingScr"));
  EXPECT_TRUE(own("LanguageScr"));
  for (const char* p : kPointers) EXPECT_TRUE(own(p)) << p;
  EXPECT_FALSE(own("hand2"));
  EXPECT_FALSE(own("LevelScr"));
  EXPECT_EQ(engine.qualityLevel(), 2);
  EXPECT_EQ(prefs().getInt(keys::onlyone), 1);
  EXPECT_EQ(prefs().getInt(keys::Quality), 2);
  EXPECT_TRUE(shown("MusicOFF"));
  EXPECT_FALSE(own("MusicON"));
  EXPECT_FALSE(own("BackgroundMusic"));
  EXPECT_TRUE(own("SoundON"));
  EXPECT_FALSE(own("SoundOFF"));
  EXPECT_FALSE(engine.audioPaused);
  EXPECT_EQ(text("CoinsTxt"), "0");
  EXPECT_EQ(text("playerNameSet"), "");
  EXPECT_TRUE(own("ContBtnON0"));
  // The key must exist, which shows that the 0 read next was really stored by the first start.
  EXPECT_TRUE(prefs().has(keys::controlN));
  EXPECT_EQ(prefs().getInt(keys::controlN), 0);
}

// A first start goes to its own cards and does not use up the flag, unlike a later start, which
// opens the level screen and clears it.
TEST_F(MainMenu, FirstStartLeavesTheReturnFlagAlone) {
  EndScreenFlags::EndingBool = true;
  load("Menu");
  EXPECT_TRUE(EndScreenFlags::EndingBool);
  EXPECT_FALSE(own("LevelScr"));
}

TEST_F(MainMenu, SecondStartAppliesStoredQualityAndHidesPointers) {
  load("Menu");
  // Stored between the two loads, since the first load writes 2 over the quality and only the
  // second applies what it finds.
  prefs().setInt(keys::Quality, 4);
  load("Menu");

  EXPECT_EQ(engine.qualityLevel(), 4);
  EXPECT_EQ(prefs().getInt(keys::onlyone), 2);
  for (const char* p : kPointers) EXPECT_FALSE(own(p)) << p;
  EXPECT_FALSE(own("hand2"));
  EXPECT_TRUE(own("MenuScr"));
  EXPECT_FALSE(own("LevelScr"));
}

// From the third start on the stored quality is not applied: 0 is stored, yet the engine stays at
// 3.
TEST_F(MainMenu, LaterStartsKeepThePlatformQuality) {
  prefs().setInt(keys::onlyone, 2);
  prefs().setInt(keys::Quality, 0);
  engine.setQualityLevel(3);
  load("Menu");
  EXPECT_EQ(engine.qualityLevel(), 3);
  EXPECT_EQ(prefs().getInt(keys::onlyone), 2);
}

TEST_F(MainMenu, ReturnFlagOpensLevelSelectOnceThenMainPanel) {
  prefs().setInt(keys::onlyone, 2);
  EndScreenFlags::EndingBool = true;
  load("Menu");
  EXPECT_TRUE(shown("LevelScr"));
  EXPECT_FALSE(own("MenuScr"));
  EXPECT_FALSE(EndScreenFlags::EndingBool);

  load("Menu");
  EXPECT_TRUE(shown("MenuScr"));
  EXPECT_FALSE(own("LevelScr"));
}

// The two settings count in opposite ways: Music at 1 means playing, Sound at 1 means muted. With
// both at 1 the music source still plays while the engine's audio is paused, and each button flips
// only its own setting.
TEST_F(MainMenu, SoundMutesEvenWhileMusicIsOn) {
  prefs().setInt(keys::onlyone, 2);
  prefs().setInt(keys::Music, 1);
  prefs().setInt(keys::Sound, 1);
  load("Menu");
  EXPECT_TRUE(own("MusicON"));
  EXPECT_FALSE(own("MusicOFF"));
  EXPECT_TRUE(own("BackgroundMusic"));
  EXPECT_TRUE(obj("BackgroundMusic").get<AudioSource>()->isPlaying());
  EXPECT_TRUE(own("SoundOFF"));
  EXPECT_TRUE(engine.audioPaused);

  click("OpenSettingScr");
  EXPECT_TRUE(click("MusicBtn"));
  EXPECT_EQ(prefs().getInt(keys::Music), 0);
  EXPECT_TRUE(own("MusicOFF"));
  EXPECT_FALSE(own("MusicON"));
  EXPECT_FALSE(own("BackgroundMusic"));

  EXPECT_TRUE(click("SoundBtn"));
  EXPECT_EQ(prefs().getInt(keys::Sound), 0);
  EXPECT_FALSE(engine.audioPaused);
  EXPECT_TRUE(own("SoundON"));

  click("MusicBtn");
  click("SoundBtn");
  EXPECT_EQ(prefs().getInt(keys::Music), 1);
  EXPECT_TRUE(own("BackgroundMusic"));
  EXPECT_EQ(prefs().getInt(keys::Sound), 1);
  EXPECT_TRUE(engine.audioPaused);
}

TEST_F(MainMenu, QualitySliderTruncatesToALevel) {
  load("Menu");
  auto& slider = *obj("QualitySlider").get<Slider>();
  slider.setValue(3.0f);
  EXPECT_EQ(engine.qualityLevel(), 3);
  EXPECT_EQ(prefs().getInt(keys::Quality), 3);
  EXPECT_EQ(text("QualityTxt"), "High");

  // Writing the field does not go through setValue, so the handler is called by hand. The fraction
  // is cut off, not rounded: 2.9 gives level 2.
  slider.value = 2.9f;  // a fractional value reaches the control as it is
  component<MenuScreen>().GraphicBtn();
  EXPECT_EQ(engine.qualityLevel(), 2);
  EXPECT_EQ(prefs().getInt(keys::Quality), 2);
  EXPECT_EQ(text("QualityTxt"), "Medium");

  // Out of range reaches the platform and the store but leaves the label.
  slider.value = 7.0f;
  component<MenuScreen>().GraphicBtn();
  EXPECT_EQ(prefs().getInt(keys::Quality), 7);
  EXPECT_EQ(text("QualityTxt"), "Medium");
}

TEST_F(MainMenu, NameKeepsItsSpaces) {
  load("Menu");
  obj("playerNametxt").get<TextField>()->text = "  Dusty Dan  ";
  EXPECT_TRUE(click("PlayerName"));
  EXPECT_EQ(prefs().getString(keys::playername), "  Dusty Dan  ");
  EXPECT_EQ(text("playerNameSet"), "  Dusty Dan  ");

  // The second load has to fill the label from the store, so the spaces must survive that way too.
  load("Menu");
  EXPECT_EQ(text("playerNameSet"), "  Dusty Dan  ");
}

TEST_F(MainMenu, SchemeHighlightFollowsTheChoice) {
  // This is a first start as well, and a scheme already stored is kept rather than replaced by 0.
  prefs().setInt(keys::controlN, 3);
  load("Menu");
  EXPECT_TRUE(own("ContBtnON3"));
  EXPECT_FALSE(own("ContBtnON0"));

  EXPECT_TRUE(click("Scheme2"));
  EXPECT_EQ(prefs().getInt(keys::controlN), 2);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(own(("ContBtnON" + std::to_string(i)).c_str()), i == 2) << i;
}

TEST_F(MainMenu, BackKeyShowsQuitPanelUntilItsOwnButtonHidesIt) {
  prefs().setInt(keys::onlyone, 2);
  load("Menu");
  EXPECT_FALSE(own("QuitScr"));
  engine.input().setHeld(Key::Escape, true);
  frame();
  EXPECT_TRUE(shown("QuitScr"));
  // The key is released and another frame run to show that the panel does not depend on the key
  // being held.
  engine.input().setHeld(Key::Escape, false);
  frame();
  EXPECT_TRUE(shown("QuitScr"));
  EXPECT_TRUE(click("CloseQuitScr"));
  EXPECT_FALSE(own("QuitScr"));
  click("OpenQuitScr");
  EXPECT_TRUE(click("QuitBtn"));
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(MainMenu, StartUpRestoresTimeScale) {
  // A value near zero stands for a game left almost frozen; loading the menu must bring normal
  // speed back.
  engine.timeScale = 0.001f;
  load("Menu");
  EXPECT_FLOAT_EQ(engine.timeScale, 1.0f);
}

}  // namespace
}  // namespace dr::test

namespace dr::test {
namespace {

// Presses the menu's link buttons in a fixed order and compares the recorded addresses with the
// deployment's settings by position.
class MenuLinks : public SceneFixture {};

TEST_F(MenuLinks, EachLinkButtonOpensItsDeploymentAddress) {
  prefs().setInt(keys::onlyone, 2);
  load("Menu");
  ASSERT_TRUE(click("rateus"));
  ASSERT_TRUE(click("Privacypolicy"));
  for (int i = 1; i <= 11; ++i) ASSERT_TRUE(click(("CrossPromo" + std::to_string(i)).c_str())) << i;
  // The size is asserted first because the checks below index the list: 2 single links and 11
  // promotions make 13, with CrossPromo1 at index 2 and CrossPromo11 at index 12.
  ASSERT_EQ(opener.opened().size(), 13u);
  EXPECT_EQ(opener.opened()[0], deployment.storePage);
  EXPECT_EQ(opener.opened()[1], deployment.privacyPage);
  for (std::size_t i = 0; i < 11; ++i) EXPECT_EQ(opener.opened()[2 + i], deployment.crossPromo[i]) << i;
}

}  // namespace
}  // namespace dr::test

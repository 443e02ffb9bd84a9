// From the end of a race back into the menu: a won level's progress shows up as an open button
// on the level select the restart opens, and the menu button returns to the main panel.
#include "menu/scene_fixture.h"

namespace dr::test {
namespace {

class EndingBackToMenu : public SceneFixture {};

TEST_F(EndingBackToMenu, WinThenRestartOpensTheNextLevelOnTheLevelSelect) {
  // Menu seen once already; level 4 was won, so the race raised the level to play next.
  prefs().setInt(keys::onlyone, 1);
  prefs().setInt(keys::LockNumber, 4);
  prefs().setInt(keys::LevelNumber, 5);
  prefs().setInt(keys::PlayerPosition, 1);
  prefs().setFloat(keys::playertime, 83.7f);
  prefs().setInt(keys::skid, 120);
  prefs().setInt(keys::nos, 3);
  PlayerFlags::winlose = 1;
  load("Ending");
  EXPECT_EQ(prefs().getInt(keys::coins), 1030);
  runSeconds(2.1f);
  ASSERT_TRUE(shown("winpanel"));
  ASSERT_TRUE(click("RestartBtn"));
  frame();
  ASSERT_EQ(engine.sceneName(), "Menu");
  EXPECT_TRUE(shown("LevelScr"));
  EXPECT_FALSE(own("MenuScr"));
  EXPECT_EQ(prefs().getInt(keys::onlyone), 2);
  EXPECT_EQ(prefs().getInt(keys::LockNumber), 5);
  EXPECT_TRUE(obj("Level5").get<Button>()->interactable);
  EXPECT_FALSE(obj("Level6").get<Button>()->interactable);
  EXPECT_EQ(text("CoinsTxt"), std::to_string(prefs().getInt(keys::coins)));  // the menu's start-up wrote it
  runSeconds(1.1f);
  EXPECT_EQ(text("CoinsTxt"), std::to_string(prefs().getInt(keys::coins)));

  ASSERT_TRUE(click("Level5"));
  ASSERT_TRUE(click("loadScene"));
  frame();
  EXPECT_EQ(raceLevel, 5);
}

TEST_F(EndingBackToMenu, LossThenMenuButtonOpensTheMainPanel) {
  prefs().setInt(keys::onlyone, 2);
  prefs().setInt(keys::LockNumber, 3);
  PlayerFlags::winlose = 0;
  load("Ending");
  runSeconds(2.1f);
  ASSERT_EQ(analytics.events().size(), 1u);
  ASSERT_TRUE(click("MenuBtn"));
  frame();
  ASSERT_EQ(engine.sceneName(), "Menu");
  EXPECT_TRUE(shown("MenuScr"));
  EXPECT_FALSE(own("LevelScr"));
}

}  // namespace
}  // namespace dr::test

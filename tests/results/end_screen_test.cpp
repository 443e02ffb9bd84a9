// The end screen: loading then result panels, the loss event, the paid skip, the ways back to
// the menu, the back key and the coin trickle.
#include "engine/audio.h"
#include "menu/scene_fixture.h"
#include "platform/ads/banner_view.h"
#include "results/end_screen.h"

namespace dr::test {
namespace {

class EndScreenTest : public SceneFixture {
protected:
  endScreen& end() { return component<endScreen>(); }
};

TEST_F(EndScreenTest, WinShowsLoadingForTwoSecondsThenTheWinPanel) {
  PlayerFlags::winlose = 1;
  // Starts almost frozen to show that loading the screen puts the time scale back to 1, which the
  // timed steps below rely on.
  engine.timeScale = 0.001f;
  load("Ending");
  EXPECT_FLOAT_EQ(engine.timeScale, 1.0f);
  EXPECT_TRUE(shown("Loading"));
  EXPECT_FALSE(own("MainPanel"));
  // The two waits bracket the switch: at 1.9 s the loading panel is still up, at 2.1 s the result
  // has replaced it.
  runSeconds(1.9f);
  EXPECT_TRUE(shown("Loading"));
  EXPECT_FALSE(own("MainPanel"));
  runSeconds(0.2f);
  EXPECT_FALSE(own("Loading"));
  EXPECT_TRUE(shown("MainPanel"));
  EXPECT_TRUE(shown("winpanel"));
  EXPECT_FALSE(own("losepanel"));
  EXPECT_TRUE(analytics.events().empty());
}

TEST_F(EndScreenTest, LossShowsTheLossPanelAndReportsTheUnlockCount) {
  PlayerFlags::winlose = 0;
  prefs().setInt(keys::LockNumber, 7);
  load("Ending");
  runSeconds(2.1f);
  EXPECT_TRUE(shown("losepanel"));
  EXPECT_FALSE(own("winpanel"));
  EXPECT_TRUE(shown("MainPanel"));
  ASSERT_EQ(analytics.events().size(), 1u);
  const auto& e = analytics.events()[0];
  EXPECT_EQ(e.name, "LevelNumber");
  ASSERT_EQ(e.params.size(), 1u);
  EXPECT_EQ(e.params.at("Levels :"), AnalyticsValue(int32_t{7}));
  // More time on the same screen must not send the event again, so it belongs to the switch of
  // panels and not to each frame.
  runSeconds(3.0f);
  EXPECT_EQ(analytics.events().size(), 1u);
}

TEST_F(EndScreenTest, StartUpFollowsSoundAndMusic) {
  struct Case {
    int sound, music;
  };
  // The two settings run in opposite senses: Sound at 1 pauses the audio, while Music at 1 turns
  // the music object on. Each case sets one and clears the other, so mixing up the keys would
  // fail.
  for (const Case c : {Case{1, 0}, Case{0, 1}}) {
    prefs().setInt(keys::Sound, c.sound);
    prefs().setInt(keys::Music, c.music);
    load("Ending");
    EXPECT_EQ(engine.audioPaused, c.sound != 0);
    EXPECT_EQ(own("BackgroundMusic"), c.music != 0);
    EXPECT_EQ(obj("BackgroundMusic").get<AudioSource>()->clip, "ending_music");
  }
}

TEST_F(EndScreenTest, SkipNeedsAnOpenLevelBelowThirtyAndTheSkipPrice) {
  struct Case {
    int level, coins;
  };
  // The first three cases have coins to spare and fail on the level alone: 0 is not open, 30 and
  // 31 are not below thirty. The last has a good level but is one coin short of 2500.
  for (const Case c : {Case{0, 9000}, Case{30, 9000}, Case{31, 9000}, Case{12, 2499}}) {
    SCOPED_TRACE(testing::Message() << c.level << " " << c.coins);
    prefs().setInt(keys::LevelNumber, c.level);
    load("Ending");
    runSeconds(2.1f);
    // Written after the start-up payment and the wait, so that the click is judged on this balance
    // and not on one raised by the score.
    prefs().setInt(keys::coins, c.coins);
    const int coins = prefs().getInt(keys::coins);
    ASSERT_TRUE(click("SkipBtn"));
    frame();
    EXPECT_EQ(engine.sceneName(), "Ending");
    EXPECT_EQ(prefs().getInt(keys::LevelNumber), c.level);
    EXPECT_EQ(prefs().getInt(keys::coins), coins);
    EXPECT_FALSE(EndScreenFlags::EndingBool);
  }
}

TEST_F(EndScreenTest, SkipAtTwentyNineWithExactPriceOpensTheLevelSelect) {
  prefs().setInt(keys::onlyone, 2);
  prefs().setInt(keys::LevelNumber, 29);
  prefs().setInt(keys::LockNumber, 29);
  load("Ending");
  runSeconds(2.1f);
  prefs().setInt(keys::coins, 2500);
  // Opens the banners first so that the skip has something to destroy, which is checked below.
  end().ShowBannerbtn();
  ASSERT_TRUE(click("SkipBtn"));
  EXPECT_EQ(prefs().getInt(keys::coins), 0);
  EXPECT_EQ(prefs().getInt(keys::LevelNumber), 30);
  // The skip raises LevelNumber only; LockNumber follows to 30 once the menu has run, as the last
  // line shows.
  EXPECT_EQ(prefs().getInt(keys::LockNumber), 29);
  EXPECT_TRUE(EndScreenFlags::EndingBool);
  EXPECT_TRUE(end().bannerView1->isDestroyed());
  // This frame performs the scene change; the next one lets the menu react to EndingBool, show the
  // level panel and clear the flag.
  frame();
  ASSERT_EQ(engine.sceneName(), "Menu");
  frame();
  EXPECT_TRUE(shown("LevelScr"));
  EXPECT_FALSE(EndScreenFlags::EndingBool);
  EXPECT_EQ(prefs().getInt(keys::LockNumber), 30);
}

TEST_F(EndScreenTest, RestartAndMenuChooseTheMenusPanel) {
  struct Case {
    const char* buttonName;
    const char* panel;
  };
  for (const Case c : {Case{"RestartBtn", "LevelScr"}, Case{"MenuBtn", "MenuScr"}}) {
    SCOPED_TRACE(c.buttonName);
    prefs().setInt(keys::onlyone, 2);
    prefs().setInt(keys::LevelNumber, 4);
    // Starts from the opposite of the expected value: false before RestartBtn, which must make it
    // true, and true before MenuBtn, which must make it false.
    EndScreenFlags::EndingBool = std::string(c.buttonName) == "MenuBtn";  // the button must set it
    load("Ending");
    runSeconds(2.1f);
    ASSERT_TRUE(click(c.buttonName));
    EXPECT_TRUE(own("Loading"));
    EXPECT_EQ(EndScreenFlags::EndingBool, std::string(c.buttonName) == "RestartBtn");
    frames(2);
    ASSERT_EQ(engine.sceneName(), "Menu");
    EXPECT_TRUE(shown(c.panel));
    EXPECT_EQ(prefs().getInt(keys::LevelNumber), 4);
  }
}

TEST_F(EndScreenTest, BackKeyShowsTheQuitPanelAndItStays) {
  load("Ending");
  engine.input().setHeld(Key::Escape, true);
  frame();
  EXPECT_TRUE(shown("QuitSetting"));
  // Letting go of the key and waiting must not close the panel; its own button does that.
  engine.input().setHeld(Key::Escape, false);
  frames(5);
  EXPECT_TRUE(shown("QuitSetting"));
  ASSERT_TRUE(click("CloseQuitSetting"));
  EXPECT_FALSE(own("QuitSetting"));
}

TEST_F(EndScreenTest, TenSecondsOnTheScreenPayNineOrTenCoins) {
  load("Ending");
  // The statistics pay their score at start-up; the trickle is what comes after.
  const int afterStart = prefs().getInt(keys::coins);
  runSeconds(10.0f);
  const int gained = prefs().getInt(keys::coins) - afterStart;
  // About one coin a second is paid, and the tenth may fall just after the last frame, so nine is
  // accepted as well.
  EXPECT_GE(gained, 9);
  EXPECT_LE(gained, 10);
  EXPECT_EQ(end().totolcoins, prefs().getInt(keys::coins));
}

TEST_F(EndScreenTest, BannerSlotsAreMediumRectanglesBottomLeftAndMadeOnce) {
  load("Ending");
  runSeconds(2.1f);
  ASSERT_TRUE(click("ShowBannerbtn"));
  auto b1 = end().bannerView1;
  auto b2 = end().bannerView2;
  ASSERT_TRUE(b1 && b2);
  // Both banners are made ready, so readiness cannot explain why just the first is on screen.
  b1->forceLoaded();
  b2->forceLoaded();
  EXPECT_TRUE(b1->isOnScreen());
  EXPECT_FALSE(b2->isOnScreen());
  EXPECT_EQ(b1->size(), AdSize::mediumRectangle());
  EXPECT_EQ(b1->position(), AdPosition::BottomLeft);
  // The second press destroys the pair. The third must not build another, so the count of created
  // banners stays at two.
  click("ShowBannerbtn");
  EXPECT_TRUE(b1->isDestroyed());
  EXPECT_TRUE(b2->isDestroyed());
  click("ShowBannerbtn");
  EXPECT_EQ(ads1.stats().bannersCreated, 2);
}

}  // namespace
}  // namespace dr::test

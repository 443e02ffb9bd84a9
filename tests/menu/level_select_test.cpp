// The level select: open buttons follow the unlock count, the level bar, the paid skip, the
// chosen level's details and the start of the race.
#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "menu/level_screen.h"
#include "menu/scene_fixture.h"

namespace dr::test {
namespace {

// Checks the level screen by storing progress and coins first, opening the screen from a freshly
// loaded menu, and then reading button states, panels and the store. Two stored numbers drive it:
// LevelNumber, the level chosen last, and LockNumber, the count of open levels, which opening the
// screen raises to the chosen level but never past 30. The values must therefore be in the store
// before the screen opens. Clicks go through the scene's buttons, while rules behind a hidden
// button are reached by calling the component directly.
class LevelSelect : public SceneFixture {
protected:
  // With onlyone at 2 the menu starts on its main panel instead of the first-run cards, so the
  // button to the level screen can be pressed. Each call reloads the menu, so a test can call it
  // again to see the effect of new stored values. A failed assertion here leaves only this helper,
  // not the test that called it.
  void openLevelSelect() {
    prefs().setInt(keys::onlyone, 2);
    load("Menu");
    ASSERT_TRUE(click("OpenLevelScr"));
  }
  bool open(int level) {
    return obj(("Level" + std::to_string(level)).c_str()).get<Button>()->interactable;
  }
  // Gives how many of the 30 buttons are open, not which ones; a test that cares about the edge
  // also asks for the buttons on both sides of it.
  int openCount() {
    int n = 0;
    for (int i = 1; i <= 30; ++i) n += open(i) ? 1 : 0;
    return n;
  }
  // Returns 0 when no part is shown, which is the expected answer once all 30 levels are open.
  int barPart() {
    int part = 0;
    for (int i = 1; i <= 3; ++i)
      if (own(("LevelPart" + std::to_string(i)).c_str())) {
        EXPECT_EQ(part, 0) << "two bar parts shown";
        part = i;
      }
    return part;
  }
};

// The count of open levels stays 0 here although one button is open, so the first button does not
// depend on the count.
TEST_F(LevelSelect, FreshInstallOpensOnlyTheScenesOwnFirstButton) {
  openLevelSelect();
  EXPECT_TRUE(open(1));
  EXPECT_EQ(openCount(), 1);
  EXPECT_EQ(barPart(), 1);
  EXPECT_FALSE(own("SkipLevelBtn"));
  EXPECT_EQ(text("levelidentity"), "0");
  EXPECT_EQ(prefs().getInt(keys::LockNumber), 0);
}

// The start button must never load a race that builds no level: opening the screen without a
// level it knows chooses level 1, as a press on its button does; a level it knows is kept.
TEST_F(LevelSelect, OpeningWithoutAKnownLevelChoosesLevelOne) {
  struct Case {
    std::optional<int32_t> stored;
    int32_t chosen;
  };
  // The empty case has to come first: the end of each round stores a 0, so only the first round
  // can run with no level stored at all. The values 50 and 51 stand on either side of the last
  // level the screen knows.
  for (const Case c : {Case{std::nullopt, 1}, Case{0, 1}, Case{-1, 1}, Case{51, 1}, Case{INT32_MAX, 1},
                       Case{INT32_MIN, 1}, Case{7, 7}, Case{50, 50}}) {
    SCOPED_TRACE(c.stored.value_or(-999));
    if (c.stored) prefs().setInt(keys::LevelNumber, *c.stored);
    openLevelSelect();
    EXPECT_EQ(prefs().getInt(keys::LevelNumber), c.chosen);
    // An empty optional differs from every number, so the case with nothing stored counts as a new
    // choice, as 0 or 51 do; 7 and 50 equal their stored value and do not.
    const bool chosenNow = c.chosen != c.stored;
    // The details of level 1 are shown as its button shows them; a kept level's wait for a press.
    EXPECT_EQ(own("Classictxt"), chosenNow);
    EXPECT_EQ(own("ClassictxtD"), chosenNow);
    EXPECT_EQ(own("FivePlayer"), chosenNow);
    if (chosenNow) {
      EXPECT_EQ(text("LevelNumbertxt"), "1");
    }
    ASSERT_TRUE(click("loadScene"));
    // The press only asks for the race; the level it starts on can be read after the next frame.
    frame();
    EXPECT_EQ(raceLevel, c.chosen);
    // Opening never lowers the count, so one left by this round would carry over into the next.
    prefs().setInt(keys::LockNumber, 0);
    prefs().setInt(keys::LevelNumber, 0);
  }
}

TEST_F(LevelSelect, ChosenLevelRaisesTheUnlockCountAtTheNextRefresh) {
  openLevelSelect();
  ASSERT_TRUE(click("Level1"));
  EXPECT_EQ(prefs().getInt(keys::LevelNumber), 1);
  EXPECT_TRUE(own("Classictxt"));
  EXPECT_TRUE(own("FivePlayer"));
  EXPECT_EQ(prefs().getInt(keys::LockNumber), 0);

  // The first opening stored level 1 after the count was settled, so the count was still 0; this
  // second opening finds level 1 and raises the count from 0 to 1.
  openLevelSelect();
  EXPECT_EQ(prefs().getInt(keys::LockNumber), 1);
  EXPECT_EQ(text("levelidentity"), "1");
}

TEST_F(LevelSelect, AWonLevelNineOpensTenButtonsAndTheSecondBarPart) {
  prefs().setInt(keys::LockNumber, 9);
  prefs().setInt(keys::LevelNumber, 10);
  openLevelSelect();
  EXPECT_EQ(prefs().getInt(keys::LockNumber), 10);
  EXPECT_EQ(openCount(), 10);
  EXPECT_TRUE(open(10));
  EXPECT_FALSE(open(11));
  EXPECT_EQ(barPart(), 2);
}

// The raise is capped: a count of 12 with level 31, 51 or the largest int gives 30, the number of
// buttons.
TEST_F(LevelSelect, ALevelBeyondThirtyOpensNoMoreThanThirty) {
  for (int32_t level : {31, 51, 2147483647}) {
    prefs().setInt(keys::LockNumber, 12);
    prefs().setInt(keys::LevelNumber, level);
    openLevelSelect();
    EXPECT_EQ(prefs().getInt(keys::LockNumber), 30) << level;
    EXPECT_EQ(openCount(), 30) << level;
  }
}

// The bar changes at 10 and 20 open levels: 9 shows part 1, 10 and 19 part 2, 20 and 29 part 3,
// and 30 none. The first round leaves level 1 chosen, which is below the later counts, so it does
// not raise them.
TEST_F(LevelSelect, LevelBarFollowsTheUnlockCount) {
  std::vector<std::string> lines;
  Log::setSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
  struct Case {
    int lock;
    int part;
    const char* line;
  };
  for (const Case c : {Case{0, 1, "1"}, Case{9, 1, "1"}, Case{10, 2, "2"}, Case{19, 2, "2"}, Case{20, 3, "3"},
                       Case{29, 3, "3"}, Case{30, 0, nullptr}}) {
    SCOPED_TRACE(c.lock);
    // Lines from an earlier round must go, or the part logged then could satisfy this round's
    // search.
    lines.clear();
    prefs().setInt(keys::LockNumber, c.lock);
    openLevelSelect();
    EXPECT_EQ(barPart(), c.part);
    EXPECT_EQ(openCount(), std::max(1, c.lock));
    if (c.line) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
    }
  }
  // The sink refers to the local list of lines, so it has to be replaced before the list goes out
  // of scope.
  Log::setSink({});
}

TEST_F(LevelSelect, SkipButtonShowsOnlyWithTheSkipPrice) {
  struct Case {
    int level;
    int coins;
    bool visible;
  };
  // The price is 2,500 coins: 2,499 hides the button and 2,500 shows it. At level 0 even 9,999
  // coins do not help. The count is set to 0 each time, so opening raises it to the case's level,
  // 12 or 29.
  for (const Case c : {Case{0, 9999, false}, Case{12, 2500, true}, Case{12, 2499, false}, Case{29, 2500, true}}) {
    SCOPED_TRACE(testing::Message() << c.level << " " << c.coins);
    prefs().setInt(keys::LockNumber, 0);
    prefs().setInt(keys::LevelNumber, c.level);
    prefs().setInt(keys::coins, c.coins);
    openLevelSelect();
    EXPECT_EQ(own("SkipLevelBtn"), c.visible);
  }
}

TEST_F(LevelSelect, SkipFromZeroOpensTwoLevels) {
  prefs().setInt(keys::LevelNumber, 0);
  prefs().setInt(keys::coins, 2600);
  openLevelSelect();
  component<LevelScreen>().SkipLevel();  // the button is hidden at level 0; the rule still holds
  EXPECT_EQ(prefs().getInt(keys::coins), 100);
  // A skip from a count of 0 lands on 2, not 1, since the first level is open anyway and one more
  // would give the player nothing for the price.
  EXPECT_EQ(prefs().getInt(keys::LockNumber), 2);
  EXPECT_EQ(text("CoinsTxt"), "100");
  EXPECT_EQ(openCount(), 2);
  EXPECT_EQ(text("levelidentity"), "2");
}

// The skip refreshes the screen at once: with the balance at 0 the button disappears and level 13
// opens without the menu being loaded again.
TEST_F(LevelSelect, SkipAtTwelveSpendsTheBalanceAndHidesItself) {
  prefs().setInt(keys::LockNumber, 12);
  prefs().setInt(keys::LevelNumber, 12);
  prefs().setInt(keys::coins, 2500);
  openLevelSelect();
  ASSERT_TRUE(click("SkipLevelBtn"));
  EXPECT_EQ(prefs().getInt(keys::coins), 0);
  EXPECT_EQ(prefs().getInt(keys::LockNumber), 13);
  EXPECT_FALSE(own("SkipLevelBtn"));
  EXPECT_TRUE(open(13));
}

TEST_F(LevelSelect, SkipWithTooFewCoinsChangesNothing) {
  prefs().setInt(keys::LockNumber, 5);
  prefs().setInt(keys::coins, 2499);
  openLevelSelect();
  // Called directly because the button is hidden one coin short of the price; the method has to
  // check the balance itself.
  component<LevelScreen>().SkipLevel();
  EXPECT_EQ(prefs().getInt(keys::coins), 2499);
  EXPECT_EQ(prefs().getInt(keys::LockNumber), 5);
}

TEST_F(LevelSelect, SkipFromTwentyNineOpensAllThirtyThenIsNoLongerOffered) {
  prefs().setInt(keys::LockNumber, 29);
  prefs().setInt(keys::LevelNumber, 29);
  prefs().setInt(keys::coins, 5000);
  openLevelSelect();
  ASSERT_TRUE(click("SkipLevelBtn"));
  EXPECT_EQ(prefs().getInt(keys::LockNumber), 30);
  EXPECT_EQ(openCount(), 30);
  EXPECT_EQ(prefs().getInt(keys::coins), 2500);
  // With every level open the skip is hidden and takes nothing.
  EXPECT_FALSE(own("SkipLevelBtn"));
  component<LevelScreen>().SkipLevel();
  EXPECT_EQ(prefs().getInt(keys::coins), 2500);
  EXPECT_EQ(prefs().getInt(keys::LockNumber), 30);
}

TEST_F(LevelSelect, AllLevelsOpenWithAnEarlierChosenLevelHidesTheSkip) {
  prefs().setInt(keys::LockNumber, 30);
  prefs().setInt(keys::LevelNumber, 12);
  prefs().setInt(keys::coins, 9000);
  openLevelSelect();
  EXPECT_FALSE(own("SkipLevelBtn"));
}

TEST_F(LevelSelect, DetailsShowTheKindOfEachLevel) {
  struct Case {
    int level;
    const char* kind;
    bool two;
  };
  const char* const kinds[] = {"Classic", "TimeTrial", "OnevsOne", "Elimination"};
  // With all 30 levels open every button in the table takes its click. The cases run on one open
  // screen, so each press must also clear what the previous level showed.
  prefs().setInt(keys::LockNumber, 30);
  openLevelSelect();
  for (const Case c : {Case{2, "Classic", false}, Case{3, "OnevsOne", true}, Case{27, "TimeTrial", false},
                       Case{30, "OnevsOne", true}, Case{7, "Elimination", false}, Case{1, "Classic", false}}) {
    SCOPED_TRACE(c.level);
    ASSERT_TRUE(click(("Level" + std::to_string(c.level)).c_str()));
    EXPECT_EQ(prefs().getInt(keys::LevelNumber), c.level);
    for (const char* k : kinds) {
      const bool expected = std::string(k) == c.kind;
      EXPECT_EQ(own((std::string(k) + "txt").c_str()), expected) << k;
      EXPECT_EQ(own((std::string(k) + "txtD").c_str()), expected) << k;
    }
    EXPECT_EQ(own("TwoPlayer"), c.two);
    EXPECT_EQ(own("FivePlayer"), !c.two);
    EXPECT_EQ(own("secondbr"), !c.two);
    EXPECT_EQ(own("thirdbr"), !c.two);
    EXPECT_EQ(text("LevelNumbertxt"), std::to_string(c.level));
  }
}

TEST_F(LevelSelect, LevelOutsideTheTableLeavesTheResetPanel) {
  prefs().setInt(keys::LockNumber, 3);
  openLevelSelect();
  // Level 3 is a duel and hides the second prize row, so the row being back after the call with 51
  // shows that the panel was reset. The number stays 3 because nothing writes a new one for an
  // unknown level.
  ASSERT_TRUE(click("Level3"));
  component<LevelScreen>().levelNumber(51);
  EXPECT_FALSE(own("OnevsOnetxt"));
  EXPECT_FALSE(own("TwoPlayer"));
  EXPECT_FALSE(own("FivePlayer"));
  EXPECT_TRUE(own("secondbr"));
  EXPECT_EQ(text("LevelNumbertxt"), "3");
}

TEST_F(LevelSelect, StartButtonLoadsTheRaceOnTheChosenLevel) {
  prefs().setInt(keys::LockNumber, 5);
  openLevelSelect();
  ASSERT_TRUE(click("Level5"));
  ASSERT_TRUE(click("loadScene"));
  EXPECT_EQ(engine.sceneName(), "Menu");  // the load takes effect with the next frame
  frame();
  EXPECT_EQ(engine.sceneName(), "Race");
  EXPECT_EQ(raceLoads, 1);
  EXPECT_EQ(raceLevel, 5);
}

TEST_F(LevelSelect, ClosedLevelButtonsIgnoreClicks) {
  openLevelSelect();
  EXPECT_FALSE(click("Level2"));
  EXPECT_EQ(prefs().getInt(keys::LevelNumber), 1);  // the choice made on opening stands
}

}  // namespace
}  // namespace dr::test

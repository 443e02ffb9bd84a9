// The garage: browsing wraps, buying checks the balance, ownership keys, and the choice reaching
// the race only through "player".
#include <string>

#include "menu/scene_fixture.h"

namespace dr::test {
namespace {

class Garage : public SceneFixture {
protected:
  void openGarage() {
    prefs().setInt(keys::onlyone, 2);
    load("Menu");
    ASSERT_TRUE(click("OpenGarage"));
  }
  // Which of the five models and their panels are visible; both must agree.
  int onShow() {
    int shownIndex = -1;
    for (int i = 0; i < 5; ++i) {
      const bool q = own(("Quad" + std::to_string(i)).c_str());
      EXPECT_EQ(q, own(("QuadSpecs" + std::to_string(i)).c_str())) << i;
      if (q) {
        EXPECT_EQ(shownIndex, -1) << "two vehicles on show";
        shownIndex = i;
      }
    }
    return shownIndex;
  }
};

TEST_F(Garage, FreshInstallShowsVehicleZeroSelectable) {
  openGarage();
  EXPECT_EQ(onShow(), 0);
  EXPECT_TRUE(shown("SelectBtn"));
  EXPECT_FALSE(own("BuyBtn"));
  EXPECT_FALSE(prefs().has(keys::player));
}

TEST_F(Garage, BrowsingWrapsBothWays) {
  openGarage();
  click("PreviousQuad");
  EXPECT_EQ(onShow(), 4);
  EXPECT_TRUE(shown("BuyBtn"));
  EXPECT_EQ(text("BuyPrice"), "Buy in 100,000 coins");
  click("NextQuad");
  EXPECT_EQ(onShow(), 0);
  for (int i = 1; i <= 4; ++i) {
    click("NextQuad");
    EXPECT_EQ(onShow(), i);
  }
  click("NextQuad");
  EXPECT_EQ(onShow(), 0);
}

TEST_F(Garage, BuyingNeedsTheWholePrice) {
  struct Case {
    int coins;
    bool bought;
    int coinsAfter;
    const char* price;
  };
  for (const Case c : {Case{24999, false, 24999, "Not Enough Coins! Buy in 25,000 coins"},
                       Case{25000, true, 0, "Buy in 25,000 coins"}}) {
    SCOPED_TRACE(c.coins);
    prefs().setInt(keys::coins, c.coins);
    prefs().setInt(keys::quad2, 0);
    openGarage();
    click("NextQuad");
    EXPECT_EQ(text("BuyPrice"), "Buy in 25,000 coins");
    EXPECT_TRUE(click("BuyBtn"));
    EXPECT_EQ(prefs().getInt(keys::coins), c.coinsAfter);
    EXPECT_EQ(prefs().getInt(keys::quad2), c.bought ? 1 : 0);
    EXPECT_EQ(own("SelectBtn"), c.bought);
    EXPECT_EQ(own("BuyBtn"), !c.bought);
    EXPECT_EQ(text("BuyPrice"), c.price);
    EXPECT_EQ(text("CoinsTxt"), std::to_string(c.coinsAfter));
    EXPECT_FALSE(prefs().has(keys::player));
  }
}

TEST_F(Garage, AnyNonZeroOwnershipKeyCountsAsOwned) {
  prefs().setInt(keys::quad3, 7);
  openGarage();
  click("NextQuad");
  click("NextQuad");
  EXPECT_EQ(onShow(), 2);
  EXPECT_TRUE(shown("SelectBtn"));
  EXPECT_FALSE(own("BuyBtn"));
}

TEST_F(Garage, StartingVehicleReturnsAfterARaceWhilePlayerKeepsTheChoice) {
  prefs().setInt(keys::coins, 75000);
  openGarage();
  for (int i = 0; i < 3; ++i) click("NextQuad");
  ASSERT_TRUE(click("BuyBtn"));
  EXPECT_EQ(prefs().getInt(keys::quad4), 1);
  EXPECT_EQ(prefs().getInt(keys::coins), 0);
  ASSERT_TRUE(click("SelectBtn"));
  EXPECT_EQ(prefs().getInt(keys::player), 3);

  load("Race");
  load("Menu");
  EXPECT_EQ(onShow(), 0);
  EXPECT_EQ(prefs().getInt(keys::player), 3);
}

// The mark follows the vehicle raced, not the one on show: a fresh install races vehicle 0.
TEST_F(Garage, TheVehicleRacedIsMarked) {
  prefs().setInt(keys::quad2, 1);
  openGarage();
  EXPECT_TRUE(shown("DrivenMark"));
  click("NextQuad");
  EXPECT_FALSE(shown("DrivenMark"));
  ASSERT_TRUE(click("SelectBtn"));
  EXPECT_TRUE(shown("DrivenMark"));
  click("PreviousQuad");
  EXPECT_FALSE(shown("DrivenMark")) << "vehicle 0 is no longer the one raced";
}

// Each step up the garage is faster, quicker and handles better, and the bars say so: the card's
// bars grow from one vehicle to the next and the best fills its bars.
TEST_F(Garage, BarsFollowTheVehiclesTunings) {
  openGarage();
  for (int j = 0; j < 3; ++j) {
    float before = 0.0f;
    for (int i = 0; i < 5; ++i) {
      const std::string fill = "QuadSpec" + std::to_string(i) + "Fill" + std::to_string(j);
      const std::string bar = "QuadSpec" + std::to_string(i) + "Bar" + std::to_string(j);
      const float length = obj(fill.c_str()).get<Panel>()->size.x;
      EXPECT_GT(length, before + 20.0f) << fill << ": a step up the garage shows";
      EXPECT_LE(length, obj(bar.c_str()).get<Panel>()->size.x) << fill;
      before = length;
    }
    EXPECT_FLOAT_EQ(before, obj(("QuadSpec4Bar" + std::to_string(j)).c_str()).get<Panel>()->size.x);
  }
}

}  // namespace
}  // namespace dr::test

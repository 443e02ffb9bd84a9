/*
 * Checks how live race places and their labels follow the waypoint counts of five racers.
 * Positions loads a scene with chosen start places, a test sets the counts with counts(), and each
 * frame() lets Player_Position update once. Results are compared frame by frame because the order
 * may need more than one frame to settle. With start places 5 1 2 3 4, the player at 10 waypoints
 * and the others at 5, the first frame gives 3 2 3 3 4 and the second 2 3 3 3 4.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/engine.h"
#include "engine/ui.h"
#include "opponents/kadrel_ai.h"
#include "opponents/player_position.h"

namespace dr {
namespace {

// The live positions over five trackers whose counts the test sets; no vehicles are needed,
// the trackers never run here.
struct Positions {
  Engine engine;
  Player_Position* pp = nullptr;
  Kadrel_AI* player = nullptr;
  std::array<Kadrel_AI*, 4> cars{};
  std::array<TextLabel*, 5> labels{};  // player, then opponents 1 to 4

  Positions(std::array<int, 5> start) {  // player, opponents 1 to 4
    // The start places are copied into the builder, which the engine keeps. It also captures this,
    // so the object must not be moved.
    engine.registerScene("Race", [this, start](Scene& s) {
      SceneObject& trackers = s.create("Trackers");
      trackers.setActive(false);  // counts only
      player = &s.create("P", &trackers).add<Kadrel_AI>();
      for (int k = 0; k < 4; ++k) cars[k] = &s.create(fmt::format("C{}", k), &trackers).add<Kadrel_AI>();
      for (int k = 0; k < 5; ++k) labels[k] = &s.create(fmt::format("L{}", k)).add<TextLabel>();
      pp = &s.create("Player_Position").add<Player_Position>();
      pp->player1 = player;
      pp->car1 = cars[0];
      pp->car2 = cars[1];
      pp->car3 = cars[2];
      pp->car4 = cars[3];
      pp->playerposition = labels[0];
      pp->emenyposition1 = labels[1];
      pp->emenyposition2 = labels[2];
      pp->emenyposition3 = labels[3];
      pp->emenyposition4 = labels[4];
      pp->playerpositionnumber = start[0];
      pp->enemypositionnumber1 = start[1];
      pp->enemypositionnumber2 = start[2];
      pp->enemypositionnumber3 = start[3];
      pp->enemypositionnumber4 = start[4];
    });
    // Loads without running a frame, so a test can set the counts before the first update.
    engine.loadSceneNow("Race");
  }
  // Sets totals and does not add to them; they hold over later frames until the next call.
  void counts(int p, std::array<int, 4> c) {
    player->totalWaypointPassed = p;
    for (int k = 0; k < 4; ++k) cars[k]->totalWaypointPassed = c[k];
  }
  void frame() { engine.runFrame(1.0f / 60.0f); }
  // Same order as the start places, player first, so whole arrays can be compared.
  std::array<int, 5> numbers() const {
    return {pp->playerpositionnumber, pp->enemypositionnumber1, pp->enemypositionnumber2, pp->enemypositionnumber3,
            pp->enemypositionnumber4};
  }
  std::array<std::string, 5> texts() const {
    return {labels[0]->text, labels[1]->text, labels[2]->text, labels[3]->text, labels[4]->text};
  }
};

// afterEachFrame holds one expected row per frame to run. It must not be empty, since the test
// reads its last row for the labels.
struct Example {
  std::array<int, 5> start;
  int player;
  std::array<int, 4> cars;
  std::vector<std::array<int, 5>> afterEachFrame;
};

// GoogleTest finds this by its name and argument type and prints the places and counts of a
// failing example instead of its raw bytes.
void PrintTo(const Example& c, std::ostream* os) {
  *os << "places";
  for (int p : c.start) *os << ' ' << p;
  *os << ", waypoints " << c.player << " against";
  for (int w : c.cars) *os << ' ' << w;
}

class LivePositions : public ::testing::TestWithParam<Example> {};

TEST_P(LivePositions, WorkedExample) {
  const auto& e = GetParam();
  Positions t(e.start);
  t.counts(e.player, e.cars);
  for (std::size_t f = 0; f < e.afterEachFrame.size(); ++f) {
    t.frame();
    EXPECT_EQ(t.numbers(), e.afterEachFrame[f]) << "frame " << f;
  }
  // The numbers are checked after every frame, the label texts only once, after the last.
  const auto& last = e.afterEachFrame.back();
  std::array<std::string, 5> expected;
  for (int k = 0; k < 5; ++k) expected[k] = std::to_string(last[k]);
  EXPECT_EQ(t.texts(), expected);
}

// A last row that repeats the one before shows that the places have settled. In the final example
// all places start at 0 and stay there, although the player's 6 beats two of the counts.
INSTANTIATE_TEST_SUITE_P(
    Examples, LivePositions,
    ::testing::Values(
        // All level: ties with 2 and 3 move the player up, the tie with 1 does not.
        Example{{5, 1, 2, 3, 4}, 0, {0, 0, 0, 0}, {{3, 1, 3, 4, 4}, {3, 1, 3, 4, 4}}},
        Example{{1, 2, 3, 4, 5}, 0, {0, 0, 0, 0}, {{1, 2, 3, 4, 5}}},
        Example{{5, 1, 2, 3, 4}, 10, {5, 5, 5, 5}, {{3, 2, 3, 3, 4}, {2, 3, 3, 3, 4}, {2, 3, 3, 3, 4}}},
        Example{{1, 2, 3, 4, 5}, 0, {3, 3, 3, 3}, {{5, 1, 2, 3, 4}, {5, 1, 2, 3, 4}}},
        // One waypoint is lead enough.
        Example{{2, 1, 3, 4, 5}, 4, {3, 0, 0, 0}, {{1, 2, 3, 4, 5}}},
        // Numbers may repeat; nothing corrects them.
        Example{{4, 1, 2, 3, 5}, 0, {2, 0, 0, 0}, {{3, 1, 3, 3, 5}}},
        Example{{0, 0, 0, 0, 0}, 6, {1, 9, 2, 8}, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}}));

TEST(Player_Position, UnusedOpponentsCountZeroAndStillUpdate) {
  // One against one: opponents 2 to 4 never move; the player is ahead of them from the start.
  Positions t({5, 1, 2, 3, 4});
  t.counts(0, {0, 0, 0, 0});
  t.frame();
  // Opponent 1 leads by 3 to 1, so the places stay at the 3 1 3 4 4 that the level frame produced.
  t.counts(1, {3, 0, 0, 0});
  t.frame();
  t.frame();
  EXPECT_EQ(t.numbers(), (std::array<int, 5>{3, 1, 3, 4, 4}));
  // Now the player leads by 4 to 3: he goes from 3 to 2 and opponent 1 from 1 to 2, so both show
  // 2.
  t.counts(4, {3, 0, 0, 0});
  t.frame();
  EXPECT_EQ(t.numbers(), (std::array<int, 5>{2, 2, 3, 4, 4}));
}

}  // namespace
}  // namespace dr

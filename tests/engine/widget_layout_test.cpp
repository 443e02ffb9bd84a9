// Widgets placed by their anchors: on the 1280x720 reference screen they sit where their offset
// says; on a taller (4:3) or wider (21:9) screen each keeps its distance to the edge, corner or
// centre it is pinned to, and a filling widget grows with its parent.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace dr {
namespace {

struct AnchorCase {
  const char* title;
  glm::vec2 anchor;
  glm::bvec2 fill;
  glm::vec2 screen;
  glm::vec2 min, size;  // expected, reference pixels
};

void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.title; }

class WidgetAnchors : public ::testing::TestWithParam<AnchorCase> {};

// A 100x50 widget 10 px in from its anchor, inside a 400x300 card pinned 20 px from the
// screen's top right, or, filling the screen, 20 px in from its top left.
TEST_P(WidgetAnchors, KeepTheirDistanceToWhatTheyArePinnedTo) {
  const AnchorCase& c = GetParam();
  Engine engine;
  Scene scene(engine, "Test");
  auto& card = scene.create("Card").add<Panel>();
  card.anchor = {1.0f, 0.0f};
  card.pos = c.fill.x ? glm::vec2(20.0f, 20.0f) : glm::vec2(-20.0f, 20.0f);
  card.size = {400.0f, 300.0f};
  card.fill = c.fill;
  auto& w = scene.create("W", &card.object()).add<Panel>();
  w.anchor = c.anchor;
  w.pos = {10.0f * (1.0f - 2.0f * c.anchor.x), 10.0f * (1.0f - 2.0f * c.anchor.y)};
  w.size = {100.0f, 50.0f};
  const WidgetRect r = w.screenRect(c.screen);
  EXPECT_NEAR(r.min.x, c.min.x, 1e-3f);
  EXPECT_NEAR(r.min.y, c.min.y, 1e-3f);
  EXPECT_NEAR(r.size.x, c.size.x, 1e-3f);
  EXPECT_NEAR(r.size.y, c.size.y, 1e-3f);
}

constexpr glm::vec2 k169{1280, 720}, k43{1280, 960}, k219{1707, 720};
constexpr glm::bvec2 kFixed{false, false}, kFillBoth{true, true};

INSTANTIATE_TEST_SUITE_P(
    Screens, WidgetAnchors,
    ::testing::Values(
        // The card is 400x300 at 860,20 on the reference screen, 1287,20 on the wide one.
        AnchorCase{"TopLeft", {0, 0}, kFixed, k169, {870, 30}, {100, 50}},
        AnchorCase{"TopLeftWide", {0, 0}, kFixed, k219, {1297, 30}, {100, 50}},
        AnchorCase{"BottomRightTall", {1, 1}, kFixed, k43, {1150, 260}, {100, 50}},
        AnchorCase{"CentreWide", {0.5f, 0.5f}, kFixed, k219, {1437, 145}, {100, 50}},
        // A filling card grows by what the screen grew over 1280x720: 400x540 when tall,
        // 827x300 when wide.
        AnchorCase{"FillReference", {1, 1}, kFillBoth, k169, {310, 260}, {100, 50}},
        AnchorCase{"FillTall", {1, 1}, kFillBoth, k43, {310, 500}, {100, 50}},
        AnchorCase{"FillWideCentre", {0.5f, 0.5f}, kFillBoth, k219, {383.5f, 145}, {100, 50}}),
    [](const ::testing::TestParamInfo<AnchorCase>& info) { return std::string(info.param.title); });

TEST(WidgetFill, GrowsWithItsParentByWhatTheParentGrew) {
  Engine engine;
  Scene scene(engine, "Test");
  auto& bar = scene.create("Bar").add<Panel>();
  bar.fill = {true, false};
  bar.size = {1280.0f, 80.0f};
  auto& body = scene.create("Body").add<Panel>();
  body.fill = {true, true};
  body.pos = {0.0f, 80.0f};
  body.size = {1280.0f, 640.0f};
  const WidgetRect b = bar.screenRect({1707.0f, 720.0f}), m = body.screenRect({1280.0f, 960.0f});
  EXPECT_FLOAT_EQ(b.size.x, 1707.0f);
  EXPECT_FLOAT_EQ(b.size.y, 80.0f);
  EXPECT_FLOAT_EQ(m.min.y, 80.0f);
  EXPECT_FLOAT_EQ(m.size.y, 880.0f);
}

}  // namespace
}  // namespace dr

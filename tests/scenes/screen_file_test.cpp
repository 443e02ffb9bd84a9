// Screen files: every shipped one parses and builds, a bad one is refused with the file, the path
// in it and what is wrong, and the scene's wiring hears which file lacks an object it needs.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "scenes/screens/screen_builder.h"
#include "scenes/screens/screen_file.h"

namespace dr {
namespace {

// Wraps a comma-separated list of widgets in the smallest valid screen, so a case spells out just
// the part under test.
std::string screenWith(const std::string& widgets) { return "{\"widgets\": [" + widgets + "]}"; }

// A valid button, used as the sibling or duplicate in the bad cases and as the pointer's target
// further down.
const std::string kButton =
    R"({"name": "Go", "kind": "button", "anchor": "bottom-right", "offset": [-20, -20], "size": [200, 80]})";

// One faulty screen and what its error must say. Both where and what are looked up as substrings,
// so an empty where, as in Malformed, matches any message.
struct BadScreen {
  const char* title;
  std::string text;
  const char* where;  // the path in the file
  const char* what;
};

// GoogleTest finds this overload by its name and argument type and prints the short title in place
// of the whole struct.
void PrintTo(const BadScreen& c, std::ostream* os) { *os << c.title; }

class BadScreenFile : public ::testing::TestWithParam<BadScreen> {};

TEST_P(BadScreenFile, IsRefusedNamingTheFileThePathAndTheFault) {
  const BadScreen& c = GetParam();
  try {
    parseScreen(c.text, "screens/test.json");
    // FAIL records the failure and returns from the test, so the handler below sees just errors
    // from the parser.
    FAIL() << "accepted";
  } catch (const DataFileError& e) {
    const std::string m = e.what();
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the file name.
    EXPECT_EQ(m.rfind("screens/test.json: ", 0), 0u) << m;
    EXPECT_NE(m.find(c.where), std::string::npos) << m;
    EXPECT_NE(m.find(c.what), std::string::npos) << m;
  }
}

// Indices in the paths count from zero, so widgets[1] is the second widget, the one that repeats a
// name or points at an unknown button. The function at the end turns the title into the test's
// name, so titles must be unique and hold just characters GoogleTest allows there.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, BadScreenFile,
    ::testing::Values(
        BadScreen{"Malformed", R"({"widgets": [{"name": "Go",)", "", "not valid JSON"},
        BadScreen{"NoWidgets", R"({"screens": []})", "screens", "no field \"screens\" in a screen"},
        BadScreen{"UnknownKind", screenWith(R"({"name": "Go", "kind": "knob", "size": [1, 1]})"), "widgets[0].kind",
                  "unknown kind \"knob\" (canvas, group, panel, label, button, slider, field, pointer, gauge, minimap)"},
        BadScreen{"UnknownColour",
                  screenWith(R"({"name": "Back", "kind": "panel", "size": [10, 10], "color": "mauve"})"),
                  "widgets[0].color", "unknown colour \"mauve\""},
        BadScreen{"PanelWithoutColour", screenWith(R"({"name": "Back", "kind": "panel", "size": [10, 10]})"),
                  "widgets[0]", "missing \"color\""},
        BadScreen{"UnknownObject",
                  screenWith(kButton + R"(, {"name": "hand", "kind": "pointer", "target": "Stop", "side": "left",
                                         "text": "TAP HERE"})"),
                  "widgets[1].target", "no button \"Stop\" before it among its siblings"},
        BadScreen{"UnknownAnchor",
                  screenWith(R"({"name": "Go", "kind": "button", "anchor": "middle", "size": [200, 80]})"),
                  "widgets[0].anchor", "unknown anchor \"middle\""},
        BadScreen{"UnknownIcon", screenWith(R"({"name": "Go", "kind": "button", "icon": "rocket", "size": [2, 2]})"),
                  "widgets[0].icon", "unknown icon \"rocket\""},
        BadScreen{"FieldOfAnotherKind",
                  screenWith(R"({"name": "Top", "kind": "canvas", "children": [
                                   {"name": "Go", "kind": "label", "size": [2, 2], "hold": true}]})"),
                  "widgets[0].children[0].hold", "no field \"hold\" in a label"},
        BadScreen{"WrongType", screenWith(R"({"name": "Go", "kind": "button", "size": [200]})"), "widgets[0].size",
                  "2 numbers expected, 1 given"},
        BadScreen{"MissingSize", screenWith(R"({"name": "Go", "kind": "button"})"), "widgets[0]", "missing \"size\""},
        BadScreen{"NameTwice", screenWith(kButton + ", " + kButton), "widgets[1].name", "\"Go\" is used twice"},
        BadScreen{"EmptyRange",
                  screenWith(R"({"name": "S", "kind": "slider", "size": [9, 9], "color": "action", "range": [1, 1]})"),
                  "widgets[0].range", "the lower end must be below the upper"}),
    [](const ::testing::TestParamInfo<BadScreen>& info) { return std::string(info.param.title); });

TEST(ScreenFiles, EveryShippedScreenParses) { EXPECT_NO_THROW(checkScreenFiles()); }

TEST(ScreenFiles, APointerStandsBesideItsTargetWhereverTheTargetIsPinned) {
  const ScreenDef def = parseScreen(
      screenWith(kButton + R"(, {"name": "hand", "kind": "pointer", "target": "Go", "side": "left",
                                 "text": "TAP HERE", "visible": false})"),
      "test.json");
  Engine engine;
  Scene scene(engine, "Test");
  const BuiltScreen ui = buildScreen(scene, def);
  const auto& go = ui.get<Button>("Go");
  const auto& hand = ui.get<Panel>("hand");
  // The pointer starts hidden, yet its rectangle can still be worked out below, so placement does
  // not depend on it being shown.
  EXPECT_FALSE(ui.object("hand").activeSelf());
  // Besides the reference size, a 4:3 screen and a very wide one move the right edge that the
  // button is pinned to; the pointer has to move along with it.
  for (const glm::vec2 screen : {kUiReference, glm::vec2(1280, 960), glm::vec2(1707, 720)}) {
    const WidgetRect g = go.screenRect(screen), h = hand.screenRect(screen);
    // Left of the button with a gap, centred on it across.
    EXPECT_NEAR(g.min.x - (h.min.x + h.size.x), 8.0f, 1e-3f) << screen.x;
    EXPECT_NEAR(g.min.y + g.size.y * 0.5f, h.min.y + h.size.y * 0.5f, 1e-3f) << screen.x;
    // The button's offset of -20 puts its right edge 20 units inside the screen at each of the
    // three sizes.
    EXPECT_NEAR(g.min.x + g.size.x, screen.x - 20.0f, 1e-3f);
  }
  // The text sits two levels below the pointer's own object, so it is found by its path.
  EXPECT_EQ(scene.find("hand/handTag/handTxt")->get<TextLabel>()->text, "TAP HERE");
}

TEST(ScreenFiles, WiringThatNamesAnObjectTheFileLacksSaysWhichFile) {
  const ScreenDef def = parseScreen(screenWith(kButton), "screens/test.json");
  Engine engine;
  Scene scene(engine, "Test");
  const BuiltScreen ui = buildScreen(scene, def);
  try {
    ui.object("Stop");
    FAIL() << "found";
  } catch (const DataFileError& e) {
    EXPECT_STREQ(e.what(), "screens/test.json: \"Stop\" is not in the file");
  }
  // Here the name exists but belongs to a button, so asking for another widget type is refused
  // with the same error type.
  EXPECT_THROW(ui.get<Slider>("Go"), DataFileError);
}

}  // namespace
}  // namespace dr

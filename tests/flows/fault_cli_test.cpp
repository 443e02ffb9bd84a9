// Command lines a player, a script or a tool could get wrong, run through the real binary with
// no shell in between: every one exits 2 with one line on stderr that names the bad word, prints
// nothing else and touches no saved game.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/script.h"
#include "flows/fault_process.h"

namespace dr {
namespace {

using namespace fault;

TEST(FaultCommandLine, BadWordsExitTwoWithOneLineNamingThem) {
  ScratchDir d("cli");
  const std::string data = (d / "data").string();
  const std::string badScript = writeFile(d / "bad_key.txt", "Menu 1 hold Q 1\n");
  const std::string badScene = writeFile(d / "bad_scene.txt", "# fine\nMenu 1 click OpenLevelScr\nGarage 2 click X\n");
  const std::string missing = (d / "no_such_script.txt").string();
  // A script just past the size a script may hold, made of good lines; one line past the length
  // a line may hold; and a folder.
  std::string big;
  while (big.size() <= kMaxScriptBytes) big += "Menu 1 click OpenLevelScr\n";
  const std::string tooBig = writeFile(d / "too_big.txt", big);
  const std::string longLine =
      writeFile(d / "long_line.txt", "Menu 1 click OpenLevelScr\nMenu 2 click " + std::string(kMaxScriptLineChars, 'X') + "\n");
  const std::string folder = d.str();
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  const std::vector<Case> cases = {
      {{"race"}, "race"},
      {{"-x"}, "-x"},
      {{"--headless=1"}, "--headless=1"},
      {{"--dt"}, "--dt"},
      {{"--dt", "abc"}, "abc"},
      {{"--dt", "-0.1"}, "-0.1"},
      {{"--dt", "inf"}, "inf"},
      {{"--dt", "0.05s"}, "0.05s"},
      {{"--seconds", "0"}, "'0'"},
      {{"--seconds", "nan"}, "nan"},
      {{"--seconds", "soon"}, "soon"},
      {{"--frames", "-3"}, "-3"},
      {{"--frames", "18446744073709551616"}, "18446744073709551616"},
      {{"--seed", "-1"}, "-1"},
      {{"--seed", "1e3"}, "1e3"},
      {{"--seed", "18446744073709551616"}, "18446744073709551616"},
      {{"--race"}, "--race"},
      {{"--race", "2147483648"}, "2147483648"},
      {{"--race", "0"}, "'0'"},
      {{"--race", "-1"}, "'-1'"},
      {{"--race", "51"}, "'51'"},
      {{"--race", "2147483647"}, "2147483647"},
      {{"--dt", "0.34"}, "0.34"},
      {{"--dt", "1"}, "'1'"},
      {{"--race", " 3"}, " 3"},
      {{"--vehicle", "-1"}, "-1"},
      {{"--vehicle", "two"}, "two"},
      {{"--height", "100"}, "100"},
      {{"--width", "99999"}, "99999"},
      {{"--runs", "0"}, "'0'"},
      {{"--runs", "1001"}, "1001"},
      {{"--set", "=int:5"}, "''"},
      {{"--set", "coins=int:"}, "coins"},
      {{"--set", "coins=float:1e39"}, "1e39"},
      {{"--set", "coins=int:0x10"}, "0x10"},
      {{"--set", "coins:int=5"}, "coins:int=5"},
      {{"--set", "coins=Int:5"}, "Int"},
      {{"--set", std::string("co\x01ins=int:1")}, "--set"},
      {{"--set", std::string(65, 'k') + "=int:1"}, std::string(65, 'k')},
      {{"--scene", ""}, "''"},
      {{"--scene", "Race "}, "Race "},
      {{"--list-objects", "Lobby"}, "Lobby"},
      {{"--until-scene"}, "--until-scene"},
      {{"--data-dir", ""}, "--data-dir"},
      {{"--script", missing}, missing},
      {{"--script", badScript}, "'Q'"},
      {{"--script", badScene}, "line 3"},
      {{"--script", "/dev/zero"}, "MiB"},
      {{"--script", tooBig}, "MiB"},
      {{"--script", longLine}, "line 2"},
      {{"--script", folder}, folder},
      {{"--headless", "--frames", "3", "--bogus"}, "--bogus"},
  };
  for (const auto& c : cases) {
    std::string label;
    for (auto& a : c.args) label += "[" + a + "] ";
    SCOPED_TRACE(label);
    std::vector<std::string> args = {"--data-dir", data};
    // A --data-dir of its own must stay the one given.
    if (c.args.front() == "--data-dir") args.clear();
    args.insert(args.end(), c.args.begin(), c.args.end());
    // A bad command line is refused at once, before anything is read whole.
    ChildOptions quick;
    quick.timeoutS = 20.0;
    ChildResult r = runChild(args, quick);
    EXPECT_TRUE(r.exitedWith(2)) << r.describe();
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_FALSE(fs::exists(data)) << "a bad command line created the data folder";
  }
}

// With several bad words the line names the first, so a player fixes them in reading order.
TEST(FaultCommandLine, FirstBadWordIsTheOneNamed) {
  ChildResult r = runChild({"--frames", "zero", "--seconds", "never", "--headless"});
  EXPECT_TRUE(r.exitedWith(2)) << r.describe();
  EXPECT_NE(r.err.find("zero"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("never"), std::string::npos) << r.err;
}

// Without a display a windowed game would show nothing and run its menu for ever.
TEST(FaultCommandLine, NoDisplayWithoutHeadlessExitsOneWithOneLine) {
  ScratchDir d("no_display");
  ChildOptions o;
  o.prefix = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"};
  o.timeoutS = 20.0;
  ChildResult r = runChild({"--data-dir", (d / "data").string()}, o);
  EXPECT_TRUE(r.exitedWith(1)) << r.describe();
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(d / "data")) << "no saved game is made for a run that cannot start";

  // Asked for, a headless run needs none.
  EXPECT_TRUE(runChild({"--headless", "--data-dir", (d / "data").string(), "--frames", "3"}, o).exitedWith(0));
}

}  // namespace
}  // namespace dr

// The command line as players and tools use it: the real binary, run as a child process.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <fmt/format.h>
#include <stb/stb_image.h>

#include "app/options.h"
#include "app/script.h"
#include "engine/engine.h"

namespace fs = std::filesystem;

namespace dr {
namespace {

// Starts the game through a shell and judges it by its exit code, its two output streams and the
// files it leaves; where no process is needed, parseOptions and parseScript are called directly.
// run() does the launching and fills this struct, and TempDir gives a test its own data directory,
// so saved values pass between runs only when both are given the same one. The tests expect code 0
// for success, 1 for a script step that fails while playing, and 2 for input refused at the start.
// The last test also narrows this process's CPU set, which the child inherits.
struct ProcessResult {
  int code;
  std::string out;
  std::string err;
};

// `env`: VAR=value words for the child's environment.
// `program`: another copy of the game than the build's.
// Runs without --data-dir keep their saved game here, never in the user's own folder, which a
// game being played may hold locked.
struct OwnDataHome {
  fs::path path = fs::temp_directory_path() / ("dr_cli_home_" + std::to_string(::getpid()));
  OwnDataHome() { fs::create_directories(path); }
  ~OwnDataHome() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

ProcessResult run(const std::string& args, const std::string& env = "", const std::string& program = DR_GAME_BINARY) {
  static const OwnDataHome home;
  const fs::path errFile = fs::temp_directory_path() / ("dr_cli_err_" + std::to_string(::getpid()));
  std::string cmd = "XDG_DATA_HOME=" + home.path.string() + " " + env + " " + program + " " + args + " 2>" + errFile.string();
  ProcessResult r{};
  FILE* p = ::popen(cmd.c_str(), "r");
  std::array<char, 4096> buf{};
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream e(errFile);
  r.err.assign(std::istreambuf_iterator<char>(e), {});
  fs::remove(errFile);
  return r;
}

// A directory name unique to the process and the object, removed with its contents at the end of
// the scope.
struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("dr_cli_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // Clears leftovers under the same name but does not create the directory: a test that puts
    // files in first makes it itself, otherwise that is left to the game.
    fs::remove_all(path);
  }
  ~TempDir() { fs::remove_all(path); }
  static inline int counter = 0;
};

TEST(CommandLine, BadWordsExitTwoWithOneClearLine) {
  struct Case {
    const char* args;
    const char* mentions;
  };
  // Each command line is paired with the part its error must quote. Among them are values just
  // outside a range (levels 0 and 51), a number too large for a 32-bit int (99999999999), a value
  // without its type (coins=5) and a scene name in the wrong case (menu).
  const Case cases[] = {
      {"--frobnicate", "--frobnicate"},
      {"--frames", "--frames"},
      {"--frames 0", "'0'"},
      {"--frames 3x", "'3x'"},
      {"--dt 0", "'0'"},
      {"--dt 2", "'2'"},
      {"--seconds -1", "'-1'"},
      {"--scene Garage", "Garage"},
      {"--until-scene menu", "menu"},
      {"--set coins=5", "coins=5"},
      {"--set coins=int:5.5", "5.5"},
      {"--set coins=int:99999999999", "99999999999"},
      {"--set coins=double:1", "double"},
      {"--set playertime=float:nan", "nan"},
      {"--vehicle 5", "'5'"},
      {"--race seven", "seven"},
      {"--race 0", "'0'"},
      {"--race 51", "'51'"},
      {"--race -2147483648", "-2147483648"},
      {"--dt 0.5", "'0.5'"},
      {"--race 3 --scene Ending", "--scene Ending"},
      {"--width 10", "'10'"},
      {"--telemetry", "--telemetry"},
      {"--export-icon", "--export-icon"},
  };
  for (const auto& c : cases) {
    ParseResult r = parseOptions([&] {
      std::vector<std::string> v;
      std::string s = c.args;
      // Cuts at single spaces. For "--frames 0" the first space is at 8, giving "--frames"; pos
      // moves to 9, no further space is found, so the rest, "0", is the last word and npos ends
      // the loop.
      for (std::size_t pos = 0; pos != std::string::npos;) {
        auto next = s.find(' ', pos);
        v.push_back(s.substr(pos, next == std::string::npos ? next : next - pos));
        pos = next == std::string::npos ? next : next + 1;
      }
      return v;
    }());
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.args << " -> " << r.error;
  }
  // The exit code and the printed line can only be seen on the real binary, so one case is run
  // through it.
  ProcessResult bad = run("--frames 0");
  EXPECT_EQ(bad.code, 2);
  // One newline means the message alone, with no help text after it.
  EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
  EXPECT_NE(bad.err.find("'0'"), std::string::npos);
}

// Every frame is capped at kMaxFrameS, so that is the longest --dt a run can honour; help says
// the same bound the parser holds to, and level numbers run 1 to 50 at both ends.
TEST(CommandLine, DtAndRaceAcceptExactlyTheirRange) {
  auto accepted = [](std::vector<std::string> args) { return parseOptions(args).error.empty(); };
  // The shortest form that fmt prints reads back as the same float, so the bound and the very next
  // float above it stay distinct as text.
  EXPECT_TRUE(accepted({"--dt", fmt::format("{}", kMaxFrameS)}));
  EXPECT_FALSE(accepted({"--dt", fmt::format("{}", std::nextafter(kMaxFrameS, 1.0f))}));
  // 0.25 is exact in binary, so comparing with == is sound here.
  EXPECT_EQ(parseOptions({"--dt", "0.25"}).options.dtS, 0.25f);
  EXPECT_NE(helpText().find("0 < dt <= 1/3"), std::string::npos);
  EXPECT_TRUE(accepted({"--race", "1"}));
  EXPECT_TRUE(accepted({"--race", "50"}));
  EXPECT_NE(helpText().find("--race LEVEL            choose LEVEL (1 to 50)"), std::string::npos);
}

TEST(CommandLine, HelpListsEveryOption) {
  ProcessResult r = run("--help");
  EXPECT_EQ(r.code, 0);
  for (const char* opt : {"--headless", "--dt", "--data-dir", "--scene", "--set", "--frames", "--seconds",
                          "--until-scene", "--script", "--dump-prefs", "--list-objects", "--seed", "--race",
                          "--vehicle", "--autopilot", "--report", "--promo-url", "--screenshot", "--telemetry", "--bench",
                          "--balance", "--export-icon", "--version"})
    EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

TEST(CommandLine, VersionIsTheProjectsAndGitDescribesTheCheckout) {
  ProcessResult r = run("--version");
  EXPECT_EQ(r.code, 0);
  // rfind from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(r.out.rfind(std::string("dustriders ") + DR_PROJECT_VERSION, 0), 0u) << r.out;
  const std::string git = "git -C '" DR_TEST_DIR "' ";
  // A source tree without git history has nothing to compare with, so the rest is skipped.
  if (std::system((git + "rev-parse --git-dir >/dev/null 2>&1").c_str()) != 0) GTEST_SKIP() << "not a git checkout";
  // Built from this checkout: what `git describe` said then names one of its commits (the
  // checkout may have moved on since the build).
  const auto open = r.out.find("(git "), close = r.out.find(')', open);
  ASSERT_NE(open, std::string::npos) << r.out;
  ASSERT_NE(close, std::string::npos) << r.out;
  // "(git " is 5 characters long: in "(git abc)" the bracket closes at 8, and 8 - 0 - 5 = 3
  // characters are taken from index 5.
  std::string described = r.out.substr(open + 5, close - open - 5);
  // git describe adds this mark for a changed work tree; it is no part of a revision name, so
  // rev-parse could not resolve it.
  if (described.ends_with("-dirty")) described.resize(described.size() - 6);
  // ^{commit} follows a tag to its commit and fails if the name leads to none.
  EXPECT_EQ(std::system((git + "rev-parse --verify -q '" + described + "^{commit}' >/dev/null").c_str()), 0)
      << described;
}

TEST(CommandLine, ExportIconDrawsTheQuadAtEveryHicolorSize) {
  TempDir d;
  // The software GL driver's own allocations are not ours to judge.
  ProcessResult r = run("--export-icon " + d.path.string(), "ASAN_OPTIONS=detect_leaks=0");
  ASSERT_EQ(r.code, 0) << r.err;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    SCOPED_TRACE(size);
    const fs::path png = d.path / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps" /
                         "io.github.dustriders.DustRiders.png";
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(png.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << png;
    EXPECT_EQ(w, size);
    EXPECT_EQ(h, size);
    auto at = [&](int x, int y) { return px + (static_cast<std::size_t>(y) * w + x) * 4; };
    // A badge: clear corners, an opaque middle.
    EXPECT_EQ(at(0, 0)[3], 0);
    EXPECT_EQ(at(w - 1, h - 1)[3], 0);
    EXPECT_EQ(at(w / 2, h / 2)[3], 255);
    // The quad's orange paint and its black tyres both show inside the rim.
    int orange = 0, dark = 0;
    for (int y = h / 8; y < h - h / 8; ++y)
      for (int x = w / 8; x < w - w / 8; ++x) {
        const stbi_uc* p = at(x, y);
        if (p[0] > 180 && p[1] > 60 && p[1] < 150 && p[2] < 70) ++orange;
        if (p[0] < 60 && p[1] < 60 && p[2] < 60) ++dark;
      }
    const int inner = (w - w / 4) * (h - h / 4);
    EXPECT_GT(orange, inner / 20);
    EXPECT_GT(dark, inner / 50);
    stbi_image_free(px);
  }
}

#ifdef DR_MODULES_LOADED
// A copy of the game with its data but without its modules beside it, or with a file in the
// window module's place that is none: what needs the window fails before it writes anything,
// with one line saying which file and why; a headless race, which needs neither, runs; a
// request without the HTTP module fails as an unreachable network does.
TEST(CommandLine, AMissingOrBrokenModuleStopsOnlyWhatNeedsItWithOneLine) {
  for (const bool broken : {false, true}) {
    SCOPED_TRACE(broken ? "a broken window module" : "no modules");
    TempDir d;
    fs::create_directories(d.path / "bin");
    const fs::path program = d.path / "bin" / "dustriders";
    fs::copy_file(DR_GAME_BINARY, program);
    fs::create_directory_symlink(fs::path(DR_GAME_BINARY).parent_path() / "assets", d.path / "bin" / "assets");
    if (broken) {
      fs::create_directories(d.path / "lib" / "dustriders");
      std::ofstream(d.path / "lib" / "dustriders" / "view.so") << "not a library\n";
    }
    const std::string data = (d.path / "data").string();
    const char* why = broken ? "view.so cannot be loaded" : "view.so is missing";
    for (const std::string args : {"--export-icon " + (d.path / "icons").string(), "--data-dir " + data + " --race 1"}) {
      SCOPED_TRACE(args);
      ProcessResult r = run(args, "DISPLAY=:0", program.string());
      EXPECT_EQ(r.code, 1);
      EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_FALSE(fs::exists(data));
    }
    ProcessResult race = run("--headless --offline --race 1 --autopilot --until-scene Ending --report --data-dir " + data,
                             "", program.string());
    EXPECT_EQ(race.code, 0) << race.err;
    EXPECT_NE(race.out.find("\"level\": 1"), std::string::npos) << race.out;
    if (broken) continue;
    // Without the HTTP module the menu's promotion fetch is given up, said once, and the menu runs on.
    ProcessResult menu = run("--headless --dt 0.00001 --scene Menu --set onlyone=int:2 --promo-url http://127.0.0.1:9/p.json "
                             "--seconds 2 --data-dir " + data, "", program.string());
    EXPECT_EQ(menu.code, 0) << menu.err;
    EXPECT_NE(menu.err.find("HTTP: the module http.so is missing"), std::string::npos) << menu.err;
  }
}
#endif

TEST(CommandLine, SetKeysPersistAcrossRunsAndDumpAsJson) {
  TempDir d;
  ProcessResult first = run("--headless --data-dir " + d.path.string() +
                  " --set coins=int:5 --set playertime=float:83.7 --set playername=string:Ann --frames 3 --dump-prefs");
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_NE(first.out.find("\"coins\": 5"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("\"playertime\": 83.7"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("\"playername\": \"Ann\""), std::string::npos) << first.out;
  // Sets nothing itself, so coins can only come from what the first run stored in the same
  // directory.
  ProcessResult second = run("--headless --data-dir " + d.path.string() + " --frames 3 --dump-prefs");
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_NE(second.out.find("\"coins\": 5"), std::string::npos) << second.out;
  struct stat st {};
  ASSERT_EQ(::stat(d.path.c_str(), &st), 0);
  // The mask drops the file type bits. The test did not create this directory, so the owner-only
  // mode is the game's own doing.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(CommandLine, GarbageStoreIsMovedAsideAndTheRunSucceeds) {
  TempDir d;
  fs::create_directories(d.path);
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // game starts.
  std::ofstream(d.path / "prefs.sqlite") << "this is not a saved game at all, just some words";
  ProcessResult r = run("--headless --data-dir " + d.path.string() + " --set coins=int:7 --frames 3 --dump-prefs");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\"coins\": 7"), std::string::npos);
  int asides = 0;
  for (auto& e : fs::directory_iterator(d.path))
    if (e.path().filename().string().starts_with("prefs.sqlite.corrupt")) ++asides;
  // The unreadable store is kept under another name, once, rather than deleted.
  EXPECT_EQ(asides, 1);
  // The run succeeds, but the player is still told on standard error which file was affected.
  EXPECT_NE(r.err.find("prefs.sqlite"), std::string::npos) << r.err;
}

TEST(CommandLine, ScriptClicksAButtonAndAMissingObjectFailsTheRun) {
  TempDir d;
  fs::create_directories(d.path);
  const fs::path script = d.path / "s.txt";
  std::ofstream(script) << "# go to the level select, choose level 3, start it\n"
                           "Menu 0.5 click OpenLevelScr\n"
                           "Menu 0.6 click Level1\n"
                           "Menu 0.7 click loadScene\n";
  ProcessResult ok = run("--headless --data-dir " + d.path.string() + " --set onlyone=int:2 --script " + script.string() +
               " --until-scene Race --dump-prefs");
  EXPECT_EQ(ok.code, 0) << ok.err;
  EXPECT_NE(ok.out.find("\"LevelNumber\": 1"), std::string::npos) << ok.out;

  // This line is well formed, so the fault shows only when the step is carried out: code 1. The 30
  // frames give the step at 0.1 s time to come up.
  std::ofstream(script) << "Menu 0.1 click NoSuchButton\n";
  ProcessResult missing = run("--headless --data-dir " + d.path.string() + " --script " + script.string() + " --frames 30");
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("NoSuchButton"), std::string::npos);

  // "soon" is no time, so the script is refused when parsed: code 2, with the line number.
  std::ofstream(script) << "Menu soon click X\n";
  ProcessResult malformed = run("--headless --data-dir " + d.path.string() + " --script " + script.string() + " --frames 3");
  EXPECT_EQ(malformed.code, 2);
  EXPECT_NE(malformed.err.find("line 1"), std::string::npos);
}

TEST(CommandLine, ListObjectsShowsButtonsWithTheirOperations) {
  ProcessResult r = run("--list-objects Menu");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Level1"), std::string::npos);
  EXPECT_NE(r.out.find("interactable="), std::string::npos);
}

// Everything but the wall clock, which is the one member that may differ between two runs.
std::string withoutWallClock(const std::string& report) {
  auto at = report.find("\"wall_seconds\"");
  // Cuts from the key to the end of the text, so wall_seconds has to stay last: members written
  // after it would go uncompared.
  return at == std::string::npos ? report : report.substr(0, at);
}

TEST(CommandLine, AHeadlessRaceIsTheSameEveryTime) {
  std::string reports[2];
  for (auto& report : reports) {
    // A new directory for each run, so that nothing the first race saved can change the second.
    TempDir d;
    ProcessResult r = run("--headless --data-dir " + d.path.string() +
                          " --race 9 --autopilot --seed 5 --until-scene Ending --report");
    ASSERT_EQ(r.code, 0) << r.err;
    report = withoutWallClock(r.out);
  }
  // Shows that the reports have content, since two empty ones would be equal as well.
  EXPECT_NE(reports[0].find("\"kind\": \"TimeTrial\""), std::string::npos) << reports[0];
  EXPECT_EQ(reports[0], reports[1]);
}

TEST(CommandLine, AScriptedLoopGoesFromTheRaceThroughTheEndScreenBackToTheMenu) {
  TempDir d;
  fs::create_directories(d.path);
  const fs::path script = d.path / "loop.txt";
  // DoubleCoins has to come first, because MenuBtn leaves the end screen.
  std::ofstream(script) << "Ending 2.5 click DoubleCoins\n"
                           "Ending 3.0 click MenuBtn\n";
  ProcessResult r = run("--headless --data-dir " + d.path.string() + " --race 3 --autopilot --script " +
                        script.string() + " --until-scene Menu --report --dump-prefs");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\"level\": 3"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"kind\": \"OnevsOne\""), std::string::npos) << r.out;
}

// What an outside driver reads: the race's states in order, the player moving along the route
// it is told to aim at, the controls of the chosen scheme, and the end screen's scene.
TEST(CommandLine, TelemetryFollowsTheRaceFromTheCounterToTheEndScreen) {
  TempDir d;
  fs::create_directories(d.path);
  const fs::path file = d.path / "telemetry.txt";
  // A telemetry file that cannot be opened, here for want of its parent directory, is refused with
  // code 2.
  EXPECT_EQ(run("--headless --telemetry " + (d.path / "no" / "such" / "dir").string() + " --frames 1").code, 2);
  ProcessResult r = run("--headless --data-dir " + d.path.string() + " --race 1 --autopilot --set gameplaystart=int:1" +
                        " --set controlN=int:2 --telemetry " + file.string() + " --until-scene Ending");
  ASSERT_EQ(r.code, 0) << r.err;
  std::ifstream in(file);
  std::vector<std::string> states;
  int racingLines = 0, wpFirst = -1, wpMax = -1, closeToRoute = 0;
  std::string last;
  // `last` is set in the loop's step, which `continue` also runs, so it ends as the file's final
  // line even when that line is not a racing one.
  for (std::string line; std::getline(in, line); last = line) {
    // The leading space keeps a key from matching the tail of a longer one, and means that a
    // line's first field is not found. In "t=1 wp=12 x=0" the match for wp is at 3, the value
    // starts at 3 + 2 + 2 = 7 and ends before the space at 9. A last field runs to the end of the
    // line.
    auto field = [&](const char* key) {
      auto at = line.find(std::string(" ") + key + "=");
      if (at == std::string::npos) return std::string();
      at += std::strlen(key) + 2;
      return line.substr(at, line.find(' ', at) - at);
    };
    // Adds a state only when it changes, so counting, counting, racing is kept as two entries, and
    // a return to an earlier state would show as an extra one.
    if (states.empty() || states.back() != field("state")) states.push_back(field("state"));
    if (field("state") != "racing") continue;
    ++racingLines;
    // This control belongs to the controlN=2 given on the command line.
    EXPECT_NE(field("ui").find("Wheel:40,420,270,270"), std::string::npos) << line;
    const int wp = std::stoi(field("wp"));
    if (wpFirst < 0) wpFirst = wp;
    wpMax = std::max(wpMax, wp);
    float px = 0, py = 0, pz = 0;
    ASSERT_EQ(std::sscanf(field("pos").c_str(), "%f,%f,%f", &px, &py, &pz), 3) << line;
    // Seven points of the route ahead, each an x and a z.
    float route[14];
    ASSERT_EQ(std::sscanf(field("route").c_str(), "%f,%f;%f,%f;%f,%f;%f,%f;%f,%f;%f,%f;%f,%f", &route[0], &route[1],
                          &route[2], &route[3], &route[4], &route[5], &route[6], &route[7], &route[8], &route[9],
                          &route[10], &route[11], &route[12], &route[13]),
              14)
        << line;
    // Within the first three legs: the autopilot keeps to the road the route runs along.
    float nearest = 1e9f;
    // k = 0, 2 and 4 pick the first three points. The distance is taken on the ground plane, so
    // the height py is left out.
    for (int k = 0; k < 6; k += 2) nearest = std::min(nearest, std::hypot(px - route[k], pz - route[k + 1]));
    if (nearest < 30.0f) ++closeToRoute;
  }
  const std::vector<std::string> order = {"counting", "racing", "finished", "none"};
  EXPECT_EQ(states, order);
  EXPECT_GT(racingLines, 200);
  EXPECT_GT(wpMax, wpFirst + 20) << "the next waypoint moves on as the player drives";
  // Integer arithmetic: of 1000 racing lines, more than 950 must be close, which leaves room for
  // short excursions.
  EXPECT_GT(closeToRoute, racingLines * 95 / 100);
  // The position just after the first space is the start of the second field, so scene= must stand
  // there.
  EXPECT_EQ(last.find("scene=Ending"), last.find(' ') + 1) << last;
}

// Outside a race an outside driver finds the buttons it may press where the layout puts them,
// and the purse the saved game holds.
TEST(CommandLine, TelemetryListsTheMenusButtonsAndTheCoins) {
  TempDir d;
  fs::create_directories(d.path);
  const fs::path file = d.path / "telemetry.txt";
  ProcessResult r = run("--headless --data-dir " + d.path.string() + " --set coins=int:42 --telemetry " +
                        file.string() + " --frames 2");
  ASSERT_EQ(r.code, 0) << r.err;
  std::ifstream in(file);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_NE(line.find(" coins=42 "), std::string::npos) << line;
  EXPECT_NE(line.find(" buttons="), std::string::npos) << line;
  // A new player's first screen asks for the language; the garage's buttons are on a screen
  // not shown.
  EXPECT_NE(line.find("LangEnglish:370,190,320,72"), std::string::npos) << line;
  EXPECT_EQ(line.find("NextQuad"), std::string::npos) << line;
}

TEST(Script, ParsesClicksHoldsAndComments) {
  ScriptParse p = parseScript("Race 4.5 hold B 2 # look back\n\n# nothing\nEnding 3 click DoubleCoins\n");
  ASSERT_TRUE(p.error.empty()) << p.error;
  // The blank line and the comment line yield no action, and the comment behind the first command
  // is dropped.
  ASSERT_EQ(p.actions.size(), 2u);
  EXPECT_EQ(p.actions[0].kind, ScriptAction::Kind::Hold);
  EXPECT_EQ(p.actions[0].key, Key::B);
  EXPECT_DOUBLE_EQ(p.actions[0].durationS, 2.0);
  EXPECT_EQ(p.actions[1].object, "DoubleCoins");
  // In turn: an unknown key, a time that is no number, an unknown scene, an unknown verb and a
  // missing object name.
  for (const char* bad : {"Race 1 hold Q 1", "Race x click A", "Lobby 1 click A", "Race 1 jump A", "Race 1 click"})
    EXPECT_FALSE(parseScript(bad).error.empty()) << bad;
}

// A script is small; text past its bounds is refused whole, with no action kept.
TEST(Script, RefusesTextPastItsSizeOrLineLength) {
  const std::string good = "Menu 1 click OpenLevelScr\n";
  // Grows by whole 26-byte lines while another fits, so it ends less than one line short of the
  // limit.
  std::string justFits;
  while (justFits.size() + good.size() <= kMaxScriptBytes) justFits += good;
  struct Case {
    std::string text;
    const char* error;  // nullptr: accepted
  };
  // The padding newlines bring the second text to exactly one byte over. "Menu 1 click " is 13
  // characters, so with limit - 13 X's the line is exactly at the limit, and with limit - 12 it is
  // one past. A comment line is held to the same length.
  const Case cases[] = {
      {justFits, nullptr},
      {justFits + std::string(kMaxScriptBytes - justFits.size() + 1, '\n'), "MiB"},
      {std::string(kMaxScriptBytes + 1, '\0'), "MiB"},
      {"Menu 1 click " + std::string(kMaxScriptLineChars - 13, 'X'), nullptr},
      {good + "Menu 1 click " + std::string(kMaxScriptLineChars - 12, 'X'), "line 2"},
      {"# " + std::string(kMaxScriptLineChars, '#'), "line 1"},
  };
  for (const Case& c : cases) {
    // Traces the size only, since the texts themselves can fill a whole script's allowance.
    SCOPED_TRACE(c.text.size());
    const ScriptParse p = parseScript(c.text);
    if (!c.error) {
      EXPECT_TRUE(p.error.empty()) << p.error;
      EXPECT_FALSE(p.actions.empty());
    } else {
      EXPECT_NE(p.error.find(c.error), std::string::npos) << p.error;
      // The case with a good first line shows that an error further down discards the actions
      // already read.
      EXPECT_TRUE(p.actions.empty());
    }
  }
}

// The balance report takes one worker per CPU it may use, and its table does not depend on
// how many there are: every race is seeded by its level and run, whoever runs it.
TEST(CommandLine, BalanceWorkersFollowTheAllowedCpusAndAgree) {
  cpu_set_t mine;
  ASSERT_EQ(::sched_getaffinity(0, sizeof mine, &mine), 0);
  std::vector<int> cpus;
  // Picks from the CPUs this process is allowed, which need not be numbers 0 and 1.
  for (int c = 0; c < CPU_SETSIZE && cpus.size() < 2; ++c)
    if (CPU_ISSET(c, &mine)) cpus.push_back(c);
  if (cpus.size() < 2) GTEST_SKIP() << "needs two CPUs";
  std::string tables[2];
  for (int n : {1, 2}) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int k = 0; k < n; ++k) CPU_SET(cpus[k], &set);
    // The child inherits this mask, so it may use n CPUs. The full mask is put back right after
    // the run and before the checks, as a failed ASSERT leaves the test at once.
    ASSERT_EQ(::sched_setaffinity(0, sizeof set, &set), 0);
    ProcessResult r = run("--balance --runs 1");
    ::sched_setaffinity(0, sizeof mine, &mine);
    ASSERT_EQ(r.code, 0) << r.err;
    // 50 levels at one run each make 50 races, however many workers share them.
    EXPECT_NE(r.err.find(n == 1 ? "50 races on 1 worker\n" : "50 races on 2 workers\n"), std::string::npos) << r.err;
    // The row of the last level shows that the table is complete.
    EXPECT_NE(r.out.find("\n   50 "), std::string::npos) << r.out;
    tables[n - 1] = r.out;
  }
  EXPECT_EQ(tables[0], tables[1]);
}

}  // namespace
}  // namespace dr

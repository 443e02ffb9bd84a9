/*
 * Turns the words of a command line into an Options value, walking them once from left to right.
 * Each option either sets a field or records an error through one shared slot, and the first error
 * ends the walk. Rules that involve two options, and the spelling of scene names, are checked
 * after the walk, so the order of the words does not matter to them. The help text is a separate
 * literal, kept in step with the parser by hand.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/number_text.h"
#include "state/level_table.h"

namespace dr {
namespace {

// Converts the whole word or nothing. Integers go through from_chars, which skips no spaces and
// accepts no leading plus; for an unsigned T it also refuses a minus sign, so "-1" fails instead
// of wrapping to a huge number.
template <class T> std::optional<T> parseNumber(const std::string& s) {
  if constexpr (std::is_floating_point_v<T>) {
    const std::optional<double> v = parseFinite(s);
    // A value can be finite as a double and still not fit T: 1e39 becomes infinity as a float, so
    // finiteness is tested again after narrowing.
    if (!v || !std::isfinite(static_cast<T>(*v))) return std::nullopt;
    return static_cast<T>(*v);
  } else {
    T v{};
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    // from_chars stops quietly at the first character it cannot use. For "12x" it yields 12 with p
    // at the x, and only the comparison with end turns that into a failure.
    if (ec != std::errc() || p != end || s.empty()) return std::nullopt;
    return v;
  }
}

// A saved-game key is 1 to 64 bytes long and holds no control characters. The limit counts bytes,
// so a key in accented letters reaches it sooner.
bool validKey(const std::string& k) {
  if (k.empty() || k.size() > 64) return false;
  // Reading the bytes as unsigned matters: where char is signed, the bytes of a UTF-8 letter would
  // be negative, compare below 0x20 and be refused.
  for (unsigned char c : k)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace

// Defaults and ranges are repeated here as plain text, so a change to Options or to a bound in
// parseOptions needs the same change here. The raw string ends at the first closing parenthesis
// followed by a double quote, so the text must not contain that pair.
std::string helpText() {
  return R"(Usage: dustriders [OPTIONS]

Dust Riders: off-road quad-bike racing. With no options the game opens a window; with no
display available it says so and exits 1 (--headless runs without one). One game at a time
plays on a data folder. In the window F11 or Alt+Enter switches full screen.

Running:
  --headless              no window and no audio device; frames use a fixed duration
  --dt SECONDS            the fixed frame duration of a headless run (default 1/60;
                          0 < dt <= 1/3, the longest frame the game runs)
  --data-dir DIR          where the saved game and the log live
                          (default $XDG_DATA_HOME/dustriders or ~/.local/share/dustriders)
  --scene NAME            the first scene: Menu (default), Race or Ending
  --seed N                the seed of every random choice (default 1)
  --width W, --height H   window size (default 1280x720)
  --fullscreen            open full screen this run (the settings' Full screen
                          switch, F11 and Alt+Enter change the mode that is kept)
  --verbose               debug log lines on stderr too

Stopping:
  --frames N              stop after N frames
  --seconds S             stop after S seconds of unscaled time
  --until-scene NAME      stop at the first frame on which scene NAME has just been loaded

Scripting and inspecting:
  --set KEY=int:V         write a saved-game key before the first scene (also float:V,
                          string:V); repeatable
  --script FILE           timed actions, one per line ('#' starts a comment), each
                          'SCENE SECONDS click OBJECT' or 'SCENE SECONDS hold KEY DURATION';
                          SECONDS count unscaled time since SCENE was last loaded; keys:
                          Escape B Up Down Left Right W A S D Space Shift Enter F12
  --dump-prefs            at exit, print every saved-game key as one JSON object
  --list-objects SCENE    print every object of SCENE as built, then exit
  --screenshot FILE       save a PNG of the last frame (windowed)
  --telemetry FILE        20 lines a second of where the player is, the route ahead, the
                          race's state and the on-screen controls ('-': standard output)

Racing:
  --race LEVEL            choose LEVEL (1 to 50) as the level select does, then start in Race
  --vehicle INDEX         drive vehicle INDEX (0 to 4)
  --autopilot             the AI driver holds the player's controls from the release on
  --report                at exit, print the race's results as one JSON object
  --progress              one progress line on stderr while racing
  --promo-url URL         the address of the promotion record for this run
  --offline               send no network request this run (as the settings' Online
                          features switch does, but not kept)

Measuring:
  --bench                 at exit, print frame-rate figures as one JSON object (windowed,
                          also first_frame_monotonic_s: when the first frame was shown, on
                          the system's monotonic clock, from which a launcher times the start)
  --balance [--runs K]    simulate every level K times (default 3) and print a table

Packaging:
  --export-icon DIR       draw the game's icon at the desktop's sizes into
                          DIR/hicolor/NxN/apps/ (no display needed), then exit

About:
  --version               print the version
  --help                  print this text

Environment:
  XDG_CACHE_HOME          where the compiled shaders are kept between runs
                          (default ~/.cache; the game's folder in it is dustriders)
  DUSTRIDERS_DATA_DIR     the folder of the game's own data (default: ../share/dustriders
                          beside the program's folder, or assets/ beside the program)

Exit status:
  0 success, 1 a fault at run time (a missing asset folder too), 2 a bad command line.
)";
}

ParseResult parseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  bool sceneGiven = false;
  // Keeps the first message and drops later ones. The scene checks at the end rely on this,
  // because they run even when the loop has already failed.
  auto fail = [&](std::string msg) {
    if (r.error.empty()) r.error = std::move(msg);
  };

  // The loop stops at the first error, but --help and --version do not stop it: a wrong word after
  // either is still reported.
  for (std::size_t i = 0; i < args.size() && r.error.empty(); ++i) {
    const std::string& a = args[i];
    // Takes the next word by moving i forward, whatever that word looks like: in "--data-dir
    // --headless" the folder is "--headless". The reference a was bound before the move, so
    // messages still name the option and not its value.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        fail(fmt::format("{} needs a value", a));
        return std::nullopt;
      }
      return args[++i];
    };
    // T is deduced from both bounds, so they must have exactly the same type; this is why callers
    // write uint64_t{1} or int32_t{1}. An empty result means the error is already recorded, and
    // the caller just leaves its field alone.
    auto number = [&]<class T>(T lo, T hi, const char* what) -> std::optional<T> {
      auto v = value();
      if (!v) return std::nullopt;
      auto n = parseNumber<T>(*v);
      if (!n || *n < lo || *n > hi) {
        fail(fmt::format("{} takes {}, not '{}'", a, what, *v));
        return std::nullopt;
      }
      return n;
    };

    if (a == "--headless") o.headless = true;
    else if (a == "--dt") {
      auto v = value();
      // This break leaves the whole argument loop, which is fine because value() has recorded the
      // error by then.
      if (!v) break;
      auto n = parseNumber<float>(*v);
      // The engine caps every frame at kMaxFrameS, windowed or not, so a longer frame would
      // silently run as a shorter one.
      if (!n || *n <= 0.0f || *n > kMaxFrameS)
        fail(fmt::format("--dt takes seconds above 0 and at most 1/3, not '{}'", *v));
      else o.dtS = *n;
    } else if (a == "--data-dir") {
      if (auto v = value()) {
        // An empty dataDir in Options stands for the default folder, so an empty word is refused
        // here instead of quietly selecting that default.
        if (v->empty()) fail("--data-dir needs a folder");
        o.dataDir = *v;
      }
    } else if (a == "--scene") {
      if (auto v = value()) o.scene = *v;
      // The scene field alone cannot show whether "Menu" was typed or is the default. The flag
      // lets "--race 3" pass while "--race 3 --scene Menu" is refused.
      sceneGiven = true;
    } else if (a == "--set") {
      auto v = value();
      if (!v) break;
      auto eq = v->find('=');
      // The colon is searched for only after the first equals sign, so a key may contain colons
      // and a value may contain either sign. For "name=string:a:b=c", eq is 4 and colon is 11,
      // giving the key "name", the type "string" and the value "a:b=c".
      auto colon = eq == std::string::npos ? std::string::npos : v->find(':', eq);
      if (eq == std::string::npos || colon == std::string::npos) {
        fail(fmt::format("--set takes KEY=int:V, KEY=float:V or KEY=string:V, not '{}'", *v));
        break;
      }
      std::string key = v->substr(0, eq), type = v->substr(eq + 1, colon - eq - 1), val = v->substr(colon + 1);
      if (!validKey(key)) fail(fmt::format("--set: bad key '{}'", key));
      else if (type == "int") {
        // A key given twice leaves two entries in sets, in the order typed; nothing is merged
        // here.
        if (auto n = parseNumber<int32_t>(val)) o.sets.emplace_back(key, *n);
        else fail(fmt::format("--set {}: '{}' is not a 32-bit integer", key, val));
      } else if (type == "float") {
        if (auto n = parseNumber<float>(val)) o.sets.emplace_back(key, *n);
        else fail(fmt::format("--set {}: '{}' is not a finite float", key, val));
      } else if (type == "string") o.sets.emplace_back(key, val);
      else fail(fmt::format("--set {}: unknown type '{}' (int, float or string)", key, type));
    } else if (a == "--frames") {
      if (auto n = number(uint64_t{1}, uint64_t{1} << 40, "a whole number of frames from 1")) o.frames = *n;
    } else if (a == "--seconds") {
      auto v = value();
      if (!v) break;
      auto n = parseNumber<double>(*v);
      if (!n || *n <= 0.0) fail(fmt::format("--seconds takes seconds above 0, not '{}'", *v));
      else o.seconds = *n;
    } else if (a == "--until-scene") {
      if (auto v = value()) o.untilScene = *v;
    } else if (a == "--script") {
      if (auto v = value()) o.scriptPath = *v;
    } else if (a == "--dump-prefs") o.dumpPrefs = true;
    else if (a == "--list-objects") {
      if (auto v = value()) o.listObjects = *v;
    } else if (a == "--seed") {
      // The bounds span the whole type, so the range test cannot fail here; a negative number or
      // one past 64 bits is refused by the conversion itself.
      if (auto n = number(uint64_t{0}, UINT64_MAX, "a whole number from 0")) o.seed = *n;
    } else if (a == "--race") {
      // The upper bound follows kLevelCount, but the 50 in the message is plain text and has to be
      // changed with it.
      if (auto n = number(int32_t{1}, int32_t{kLevelCount}, "a level number from 1 to 50")) o.race = *n;
    } else if (a == "--vehicle") {
      // Index 0 is a real vehicle, so the field is optional to keep "vehicle 0" apart from "not
      // given".
      if (auto n = number(int32_t{0}, int32_t{4}, "a vehicle index from 0 to 4")) o.vehicle = *n;
    } else if (a == "--autopilot") o.autopilot = true;
    else if (a == "--report") o.report = true;
    else if (a == "--progress") o.progress = true;
    else if (a == "--promo-url") {
      if (auto v = value()) o.promoUrl = *v;
    } else if (a == "--screenshot") {
      if (auto v = value()) o.screenshot = *v;
    } else if (a == "--telemetry") {
      if (auto v = value()) {
        // A lone "-" is stored unchanged; Telemetry::open gives it its meaning.
        if (v->empty()) fail("--telemetry needs a file, or - for standard output");
        o.telemetry = *v;
      }
    } else if (a == "--width") {
      if (auto n = number(320, 7680, "a width in pixels from 320 to 7680")) o.width = *n;
    } else if (a == "--height") {
      if (auto n = number(200, 4320, "a height in pixels from 200 to 4320")) o.height = *n;
    } else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--bench") o.bench = true;
    else if (a == "--balance") o.balance = true;
    else if (a == "--runs") {
      if (auto n = number(1, 1000, "a number of runs from 1 to 1000")) o.runs = *n;
    } else if (a == "--offline") o.offline = true;
    else if (a == "--verbose") o.verbose = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--export-icon") {
      if (auto v = value()) {
        if (v->empty()) fail("--export-icon needs a folder");
        o.exportIcon = *v;
      }
    }
    else fail(fmt::format("unknown option '{}' (see --help)", a));
  }
  // Runs after the loop so that --scene may come before or after --race. With --race alone,
  // o.scene is left at "Menu", so code that chooses the first scene must look at o.race too.
  if (r.error.empty() && o.race && sceneGiven && o.scene != "Race")
    fail(fmt::format("--race starts in Race; it cannot be combined with --scene {}", o.scene));
  if (r.error.empty() && o.screenshot && o.headless) fail("--screenshot needs a window; it cannot be combined with --headless");
  // The same three names appear in the script parser and in the messages below; a new scene has to
  // be added in each place.
  auto knownScene = [](const std::string& n) { return n == "Menu" || n == "Race" || n == "Ending"; };
  if (!knownScene(o.scene)) fail(fmt::format("--scene: no scene named '{}' (Menu, Race, Ending)", o.scene));
  if (o.untilScene && !knownScene(*o.untilScene))
    fail(fmt::format("--until-scene: no scene named '{}' (Menu, Race, Ending)", *o.untilScene));
  if (o.listObjects && !knownScene(*o.listObjects))
    fail(fmt::format("--list-objects: no scene named '{}' (Menu, Race, Ending)", *o.listObjects));
  // After an error the options are only partly filled in, so a caller must look at error before
  // using them.
  return r;
}

}  // namespace dr

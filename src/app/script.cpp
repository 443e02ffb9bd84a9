/*
 * Reads a script into a list of timed actions and replays them against the clock of the current
 * scene. Parsing is all or nothing: the first bad line ends it and names itself in the error. The
 * runner compares each action's time with the scene's unscaled seconds, working out holds afresh
 * every frame and marking each click once it has fired.
 */
#include "app/script.h"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>
#include <sstream>

#include "engine/log.h"
#include "engine/number_text.h"

namespace dr {
namespace {

// Zero is accepted: as a start time it means due at once, while as a duration it gives a hold that
// covers no frame.
std::optional<double> seconds(const std::string& s) {
  const std::optional<double> v = parseFinite(s);
  if (!v || *v < 0) return std::nullopt;
  return v;
}

bool knownScene(const std::string& n) { return n == "Menu" || n == "Race" || n == "Ending"; }

}  // namespace

ScriptParse parseScript(std::string_view text) {
  ScriptParse out;
  // readScript delivers at most one byte over the limit, and that extra byte is what makes an
  // oversized file fail here.
  if (text.size() > kMaxScriptBytes) {
    out.error = fmt::format("larger than the {} MiB a script may hold", kMaxScriptBytes >> 20);
    return out;
  }
  std::istringstream in{std::string(text)};
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines are counted too, so the number matches what a text editor shows.
    ++n;
    if (line.size() > kMaxScriptLineChars) {
      out.error = fmt::format("line {}: longer than the {} characters a line may hold", n, kMaxScriptLineChars);
      break;
    }
    // The cut is made at any '#', even inside a word, so an object whose name contains one cannot
    // be addressed from a script.
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.empty()) continue;
    // Only records the message; each use must be followed by a break, or parsing would go on with
    // a bad line.
    auto fail = [&](const std::string& why) { out.error = fmt::format("line {}: {}", n, why); };
    if (w.size() < 4) {
      fail("expected 'SCENE SECONDS click OBJECT' or 'SCENE SECONDS hold KEY DURATION'");
      break;
    }
    ScriptAction a;
    a.line = n;
    a.scene = w[0];
    if (!knownScene(a.scene)) {
      fail(fmt::format("no scene named '{}'", a.scene));
      break;
    }
    auto at = seconds(w[1]);
    if (!at) {
      fail(fmt::format("'{}' is not a number of seconds", w[1]));
      break;
    }
    a.atS = *at;
    if (w[2] == "click" && w.size() == 4) {
      a.kind = ScriptAction::Kind::Click;
      a.object = w[3];
    } else if (w[2] == "hold" && w.size() == 5) {
      a.kind = ScriptAction::Kind::Hold;
      auto key = keyFromName(w[3]);
      auto d = seconds(w[4]);
      if (!key) {
        fail(fmt::format("unknown key '{}'", w[3]));
        break;
      }
      if (!d) {
        fail(fmt::format("'{}' is not a duration in seconds", w[4]));
        break;
      }
      a.key = *key;
      a.durationS = *d;
    } else {
      fail(fmt::format("unknown action '{}'", w[2]));
      break;
    }
    out.actions.push_back(std::move(a));
  }
  // Drops the good lines before the bad one, so a caller cannot run half a script.
  if (!out.error.empty()) out.actions.clear();
  return out;
}

ScriptParse readScript(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {{}, fmt::format("cannot read it ({})", std::strerror(errno))};
  std::string text(kMaxScriptBytes + 1, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const std::size_t n = std::fread(text.data() + got, 1, text.size() - got, f);
    if (n == 0) break;
    got += n;
  }
  // errno is saved before fclose, which may overwrite it.
  const int readErrno = std::ferror(f) ? errno : 0;
  std::fclose(f);
  if (readErrno) return {{}, fmt::format("cannot read it ({})", std::strerror(readErrno))};
  text.resize(got);
  return parseScript(text);
}

// fired_ takes its size from actions_, not from the moved-from parameter, so actions_ must stay
// declared before fired_.
ScriptRunner::ScriptRunner(std::vector<ScriptAction> actions)
    : actions_(std::move(actions)), fired_(actions_.size(), false) {}

// Compares load counts instead of scene names, so reloading the same scene also makes its clicks
// due again.
void ScriptRunner::rearm(const Engine& engine) {
  if (armedForLoad_ == engine.sceneLoads()) return;
  armedForLoad_ = engine.sceneLoads();
  std::fill(fired_.begin(), fired_.end(), false);
}

void ScriptRunner::applyHolds(const Engine& engine, InputState& input) {
  rearm(engine);
  // The frame about to run adds its duration to the scene's clock; holds are judged on the
  // time this frame covers.
  const double now = engine.sceneUnscaledSeconds();
  // The window is half open: "Race 2 hold W 1.5" holds W while 2 <= now < 3.5. Keys are only ever
  // set as held here, not released.
  for (const auto& a : actions_)
    if (a.kind == ScriptAction::Kind::Hold && a.scene == engine.sceneName() && now >= a.atS &&
        now < a.atS + a.durationS)
      input.setHeld(a.key, true);
}

void ScriptRunner::queueClicks(Engine& engine) {
  rearm(engine);
  Scene* scene = engine.scene();
  if (!scene) return;
  const double now = engine.sceneUnscaledSeconds();
  for (std::size_t k = 0; k < actions_.size(); ++k) {
    const auto& a = actions_[k];
    if (fired_[k] || a.kind != ScriptAction::Kind::Click || a.scene != engine.sceneName() || now < a.atS) continue;
    // Marked before the lookup, so a missing object adds one failure per load instead of one per
    // frame.
    fired_[k] = true;
    SceneObject* o = scene->find(a.object);
    if (!o) {
      Log::error("script line {}: no object '{}' in scene {}", a.line, a.object, a.scene);
      ++failures_;
      continue;
    }
    // Only the player's own clicks run before it is delivered, so the button is then as it is now.
    if (!Engine::takesClick(*o)) Log::info("script line {}: '{}' did not take the click (hidden or not interactable)", a.line, a.object);
    engine.queuePointer(PointerEventKind::Click, *o);
  }
}

}  // namespace dr

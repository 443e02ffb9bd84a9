#pragma once
// Timed actions for headless runs and players' tools: click a button or hold a key at a time
// counted in unscaled seconds since a scene was last loaded. Each line fires once per load of
// its scene, so a script can drive a loop of races.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"

namespace dr {

struct ScriptAction {
  enum class Kind { Click, Hold };
  std::string scene;
  double atS = 0.0;
  Kind kind = Kind::Click;
  std::string object;  // Click
  Key key = Key::Escape;  // Hold
  double durationS = 0.0;
  int line = 0;
};

struct ScriptParse {
  std::vector<ScriptAction> actions;
  std::string error;  // "line 3: ..." when the script is malformed
};

// A session of hundreds of races takes a few kilobytes of script. Anything much larger, or with
// longer lines, is not a script (a device or a log given by mistake) and is refused without
// being read whole.
inline constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxScriptLineChars = 1024;

ScriptParse parseScript(std::string_view text);
// Reads at most kMaxScriptBytes + 1 bytes of `path`, then parses them.
ScriptParse readScript(const std::string& path);

class ScriptRunner {
public:
  explicit ScriptRunner(std::vector<ScriptAction> actions);

  // Before the frame: holds of this scene's keys that are due.
  void applyHolds(const Engine& engine, InputState& input);
  // After the frame: queues the clicks that are due, for the engine to deliver at the top of the
  // next frame, where a player's clicks are delivered too.
  void queueClicks(Engine& engine);
  // Lines that named an object missing when they were due.
  int failures() const { return failures_; }

private:
  void rearm(const Engine& engine);

  std::vector<ScriptAction> actions_;
  std::vector<bool> fired_;
  uint64_t armedForLoad_ = 0;
  int failures_ = 0;
};

}  // namespace dr

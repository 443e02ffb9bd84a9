/*
 * Watches a running engine and turns what it saw into a progress line and a JSON summary. The
 * constructor takes the coins and level from before the race, afterFrame catches the level at each
 * load of the race scene, and reportJson sets these beside the values in the store when it is
 * called.
 */
#include "app/race_report.h"

#include <unistd.h>

#include <cstdio>
#include <fmt/format.h>

#include "opponents/player_position.h"
#include "state/keys.h"
#include "state/level_table.h"
#include "state/scenes.h"
#include "state/static_flags.h"

namespace dr {

// Build this before the first frame runs: the two numbers read here become the 'before' figures of
// the report.
RaceRecorder::RaceRecorder(Engine& engine)
    : engine_(engine), coinsBefore_(engine.prefs().getInt(keys::coins)),
      levelBefore_(engine.prefs().getInt(keys::LevelNumber)) {}

// The level is read once per load, so a change to the stored number during the race does not alter
// the level reported. With several races the last one loaded counts.
void RaceRecorder::afterFrame() {
  if (engine_.sceneLoads() == loadsSeen_) return;
  loadsSeen_ = engine_.sceneLoads();
  if (engine_.sceneName() == scenes::Race) level_ = engine_.prefs().getInt(keys::LevelNumber);
}

void RaceRecorder::printProgress() {
  if (engine_.sceneName() != scenes::Race) return;
  // On a terminal the line is rewritten in place every second; into a file or pipe a new line
  // every ten seconds keeps the log readable.
  static const bool terminal = ::isatty(STDERR_FILENO) != 0;
  double t = engine_.scene()->time();
  // lastProgressS_ starts at -1, so a terminal gets its first line at time 0 and a file at 9 s.
  if (t - lastProgressS_ < (terminal ? 1.0 : 10.0)) return;
  lastProgressS_ = t;
  // Stays 0 when the scene has no Player_Position.
  int place = 0;
  if (auto* pp = engine_.scene()->findObjectOfType<Player_Position>()) place = pp->playerpositionnumber;
  std::fprintf(stderr, terminal ? "\rrace: %6.1f s of game time, live place %d " : "race: %6.1f s of game time, live place %d\n",
               t, place);
  std::fflush(stderr);
  progressShown_ = terminal;
}

// The terminal line has no line break of its own; this adds one so that later output starts on a
// fresh line.
void RaceRecorder::endProgress() {
  if (progressShown_) std::fprintf(stderr, "\n");
}

std::string RaceRecorder::reportJson(double wallSeconds) const {
  const Prefs& p = engine_.prefs();
  // Without a race the level stored at the start is reported.
  const int32_t level = level_.value_or(levelBefore_);
  // A level that has no kind gives a bare null, so the quotes are added here and not in the format
  // below.
  auto kind = raceKindOf(level);
  std::string kindJson = kind ? fmt::format("\"{}\"", raceKindName(*kind)) : "null";
  // The arguments match the names by position only, so a new field needs the same place in both
  // lists. Time per frame is 0 when no frame ran; 2 s over 1000 frames gives 2000.
  return fmt::format(
      "{{\"level\": {}, \"kind\": {}, \"winlose\": {}, \"PlayerPosition\": {}, \"A1Position\": {}, "
      "\"A2Position\": {}, \"A3Position\": {}, \"A4Position\": {}, \"playertime\": {}, \"a1\": {}, "
      "\"a2\": {}, \"a3\": {}, \"a4\": {}, \"skid\": {}, \"nos\": {}, \"coins_before\": {}, "
      "\"coins_after\": {}, \"LevelNumber_before\": {}, \"LevelNumber_after\": {}, \"frames\": {}, "
      "\"physics_steps\": {}, \"game_seconds\": {:.6f}, \"wall_seconds\": {:.6f}, \"us_per_frame\": {:.3f}}}",
      level, kindJson, PlayerFlags::winlose, p.getInt(keys::PlayerPosition), p.getInt(keys::A1Position),
      p.getInt(keys::A2Position), p.getInt(keys::A3Position), p.getInt(keys::A4Position),
      p.getFloat(keys::playertime), p.getFloat(keys::a1), p.getFloat(keys::a2), p.getFloat(keys::a3),
      p.getFloat(keys::a4), p.getInt(keys::skid), p.getInt(keys::nos), coinsBefore_, p.getInt(keys::coins),
      levelBefore_, p.getInt(keys::LevelNumber), engine_.frameCount(), engine_.physicsSteps(),
      engine_.gameSeconds(), wallSeconds, engine_.frameCount() ? wallSeconds * 1e6 / double(engine_.frameCount()) : 0.0);
}

}  // namespace dr

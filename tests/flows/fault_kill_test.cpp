// SIGKILL at random moments of real headless runs. Whatever the moment, the saved game must
// open cleanly afterwards and hold exactly what the game had written up to some frame: the same
// run replayed in this process (headless runs are deterministic for a seed and --dt) gives every
// state the store may legally hold, and the killed run's store must be one of them.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "app/script.h"
#include "app/service_set.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "platform/store_open.h"
#include "scenes/scene_registry.h"
#include "state/keys.h"
#include "state/static_flags.h"
#include "flows/fault_process.h"

namespace dr {
namespace {

using namespace fault;
using State = std::map<std::string, PrefValue>;

constexpr const char* kPromoOff = "http://127.0.0.1:9/none";  // discard port: refused at once

// One headless run as the command line describes it.
struct RunPlan {
  float dtS = 0.05f;
  uint64_t seed = 1;
  std::vector<std::pair<std::string, PrefValue>> sets;
  std::optional<int> race;
  std::string scene = "Menu";
  std::optional<std::string> untilScene;
  std::optional<double> seconds;
  std::string script;  // text of the --script file; empty for none

  std::vector<std::string> args(const std::string& dataDir, const std::string& scriptPath) const {
    std::vector<std::string> a = {"--headless", "--dt", std::to_string(dtS), "--seed", std::to_string(seed),
                                  "--data-dir", dataDir, "--autopilot", "--promo-url", kPromoOff, "--dump-prefs"};
    for (auto& [k, v] : sets) {
      a.push_back("--set");
      if (auto* i = std::get_if<int32_t>(&v)) a.push_back(k + "=int:" + std::to_string(*i));
      else a.push_back(k + "=string:" + std::get<std::string>(v));
    }
    if (race) a.insert(a.end(), {"--race", std::to_string(*race)});
    else a.insert(a.end(), {"--scene", scene});
    if (untilScene) a.insert(a.end(), {"--until-scene", *untilScene});
    if (seconds) a.insert(a.end(), {"--seconds", std::to_string(*seconds)});
    if (!script.empty()) a.insert(a.end(), {"--script", scriptPath});
    return a;
  }
};

State snapshot(const Prefs& p) {
  State s;
  for (auto& [k, slot] : p.entries()) s.emplace(k, slot.value);
  return s;
}

class NoDevices : public FrameHooks {
public:
  NoDevices(ScriptRunner& script, const Engine& engine) : script_(script), engine_(engine) {}
  void sampleInput(InputState& input) override {
    input.clearKeys();
    script_.applyHolds(engine_, input);
  }

private:
  ScriptRunner& script_;
  const Engine& engine_;
};

// Every state the saved game passes through in the run, in order, starting with "nothing
// stored yet". The store commits at frame ends and scene loads, so it can only ever hold one
// of these.
std::vector<State> replay(const RunPlan& plan, int* racesLoaded = nullptr) {
  PlayerFlags::winlose = 0;
  EndScreenFlags::EndingBool = false;
  std::vector<State> trace{State{}};
  // Called twice a frame for up to millions of frames: compares in place, copies on change.
  auto note = [&](const Prefs& p) {
    const State& last = trace.back();
    bool same = p.entries().size() == last.size();
    auto jt = last.begin();
    for (auto it = p.entries().begin(); same && it != p.entries().end(); ++it, ++jt)
      same = it->first == jt->first && it->second.value == jt->second;
    if (!same) trace.push_back(snapshot(p));
  };

  ScriptParse parsed = parseScript(plan.script);
  EXPECT_TRUE(parsed.error.empty()) << parsed.error;
  Engine engine(std::make_unique<Prefs>(), plan.seed);
  for (auto& [k, v] : plan.sets) engine.prefs().set(k, v);
  if (plan.race) engine.prefs().setInt(keys::LevelNumber, *plan.race);
  note(engine.prefs());

  const std::string promo = kPromoOff;
  ServiceSetOptions so;
  so.seed = plan.seed;
  so.autopilot = true;
  so.promoUrl = &promo;
  ServiceSet services(engine, so);
  registerGameScenes(engine, services.services());
  ScriptRunner script(std::move(parsed.actions));
  NoDevices hooks(script, engine);
  engine.setHooks(&hooks);

  engine.loadSceneNow(plan.race ? std::string("Race") : plan.scene);
  note(engine.prefs());
  uint64_t loads = engine.sceneLoads();
  while (!engine.quitRequested()) {
    engine.runFrame(plan.dtS);
    note(engine.prefs());
    script.queueClicks(engine);  // they act at the top of the next frame
    if (plan.seconds && engine.unscaledSeconds() >= *plan.seconds) break;
    if (engine.sceneLoads() != loads) {
      loads = engine.sceneLoads();
      if (racesLoaded && engine.sceneName() == "Race") ++*racesLoaded;
      if (plan.untilScene && engine.sceneName() == *plan.untilScene) break;
    }
    if (engine.unscaledSeconds() > 3600) {
      ADD_FAILURE() << "the replayed run did not end within an hour of game time";
      break;
    }
  }
  engine.setHooks(nullptr);
  return trace;
}

std::string show(const State& s) {
  std::string out = "{";
  for (auto& [k, v] : s) {
    out += k + "=";
    if (auto* i = std::get_if<int32_t>(&v)) out += std::to_string(*i);
    else if (auto* f = std::get_if<float>(&v)) out += std::to_string(*f);
    else out += "'" + std::get<std::string>(v) + "'";
    out += " ";
  }
  return out + "}";
}

bool sameAsDump(const State& s, const Json& dump) {
  if (!dump.is_object() || dump.size() != s.size()) return false;
  for (auto& [k, v] : s) {
    if (!dump.contains(k)) return false;
    const Json& j = dump[k];
    if (auto* i = std::get_if<int32_t>(&v)) {
      if (!j.is_number_integer() || j.get<int64_t>() != *i) return false;
    } else if (auto* f = std::get_if<float>(&v)) {
      if (!j.is_number() || static_cast<float>(j.get<double>()) != *f) return false;
    } else if (!j.is_string() || j.get<std::string>() != std::get<std::string>(v)) {
      return false;
    }
  }
  return true;
}

int32_t intOf(const State& s, std::string_view key) {
  auto it = s.find(std::string(key));
  if (it == s.end()) return 0;
  auto* i = std::get_if<int32_t>(&it->second);
  return i ? *i : 0;
}

// What the store in `dataDir` holds, read the way the game reads it, from a copy so the
// original stays exactly as the kill left it. Fails the test when the copy would be moved aside.
State storedState(const fs::path& dataDir, const fs::path& scratch) {
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  std::error_code ec;
  for (const char* f : {"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm"})
    if (fs::exists(dataDir / f)) fs::copy_file(dataDir / f, scratch / f, ec);
  StoreOpenResult opened = openStore(scratch.string());
  EXPECT_TRUE(opened.message.empty()) << opened.message;
  EXPECT_TRUE(opened.backend != nullptr);
  Prefs prefs(std::move(opened.backend));
  return snapshot(prefs);
}

struct KillOutcome {
  int killedMidRun = 0;  // kills that landed before the run ended by itself
  std::vector<State> seen;
};

// Calibrates one uninterrupted run, then kills `kills` fresh runs of it at seeded random moments
// and checks each store against the replay.
void killManyTimes(const RunPlan& plan, int kills, uint32_t seed, const std::vector<State>& trace,
                   KillOutcome& outcome) {
  ScratchDir dir("kill");
  const std::string scriptPath = writeFile(dir / "script.txt", plan.script);

  const fs::path calDir = dir / "calibration";
  ChildResult full = runChild(plan.args(calDir.string(), scriptPath));
  EXPECT_TRUE(full.exitedWith(0)) << full.describe();
  Json fullDump = dumpedPrefs(full.out);
  EXPECT_TRUE(sameAsDump(trace.back(), fullDump))
      << "the game's own run ended elsewhere than the same run replayed with the same seed and --dt:\n game: "
      << fullDump.dump() << "\n replay: " << show(trace.back());

  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> when(0.0, full.wallS * 0.9);
  for (int k = 0; k < kills; ++k) {
    const double at = when(rng);
    const fs::path d = dir / ("run" + std::to_string(k));
    ChildOptions o;
    o.killAfterS = at;
    ChildResult killed = runChild(plan.args(d.string(), scriptPath), o);
    ASSERT_FALSE(killed.timedOut) << killed.describe();
    if (killed.killedByUs && killed.signal == SIGKILL) ++outcome.killedMidRun;
    else EXPECT_TRUE(killed.exitedWith(0)) << killed.describe();
    SCOPED_TRACE("kill " + std::to_string(k) + " at " + std::to_string(at) + " s");

    EXPECT_TRUE(movedAsideFiles(d).empty());
    const State s = storedState(d, dir / "copy");
    bool isPrefix = false;
    for (const auto& t : trace) isPrefix = isPrefix || t == s;
    EXPECT_TRUE(isPrefix) << "the store holds a state the run never had: " << show(s);
    EXPECT_GE(intOf(s, keys::coins), 0);
    EXPECT_LE(intOf(s, keys::LockNumber), 30);
    outcome.seen.push_back(s);

    // The next start of the game opens the same store without complaint.
    ChildResult next = runChild({"--headless", "--data-dir", d.string(), "--scene", "Menu", "--promo-url", kPromoOff,
                                 "--frames", "1", "--dump-prefs"});
    EXPECT_TRUE(next.exitedWith(0)) << next.describe();
    EXPECT_EQ(next.err.find("moved"), std::string::npos) << next.err;
    EXPECT_EQ(next.err.find("cannot"), std::string::npos) << next.err;
    EXPECT_EQ(next.err.find("memory only"), std::string::npos) << next.err;
    EXPECT_TRUE(movedAsideFiles(d).empty());
    Json dump = dumpedPrefs(next.out);
    ASSERT_TRUE(dump.is_object()) << next.out;
    EXPECT_GE(dump.value("coins", 0), 0);
    EXPECT_LE(dump.value("LockNumber", 0), 30);
    fs::remove_all(d);
  }
}

TEST(FaultKill, RaceToTheEndKilledAtRandomMomentsLeavesAPrefixOfItsWrites) {
  RunPlan plan;
  plan.race = 1;
  plan.untilScene = "Ending";
  plan.sets = {{"coins", int32_t{40}}, {"onlyone", int32_t{2}}};
  const auto trace = replay(plan);
  ASSERT_GT(trace.size(), 3u) << "the race wrote nothing to the saved game";
  KillOutcome k;
  killManyTimes(plan, 10, 20240611u, trace, k);
  // Most moments must fall inside the run, or the test proves little (a loaded machine shifts
  // them, so only half are asked for).
  EXPECT_GE(k.killedMidRun, 5);
}

TEST(FaultKill, MenuRaceEndingLoopKilledAtRandomMomentsLeavesAPrefixOfItsWrites) {
  RunPlan plan;
  plan.scene = "Menu";
  plan.seconds = 250.0;
  plan.sets = {{"onlyone", int32_t{2}}};
  plan.script =
      "# level select, level 1, start; back to the menu from the end screen\n"
      "Menu 0.3 click OpenLevelScr\n"
      "Menu 0.5 click Level1\n"
      "Menu 0.7 click loadScene\n"
      "Ending 2.5 click MenuBtn\n";
  int races = 0;
  const auto trace = replay(plan, &races);
  ASSERT_GE(races, 3) << "the script did not go round the loop";
  KillOutcome k;
  killManyTimes(plan, 10, 977u, trace, k);
  EXPECT_GE(k.killedMidRun, 5);
}

// A vehicle bought and two levels opened with coins. Menu frames cost about a microsecond, so
// a tiny frame duration stretches the clicks over seconds of wall time and the kills land
// before, between and after them: coins and what they bought always move in one transaction.
TEST(FaultKill, KillRightAfterAPurchaseOrASkipNeverSplitsThePayment) {
  RunPlan plan;
  plan.scene = "Menu";
  plan.dtS = 0.00001f;
  plan.seconds = 7.0;
  const int32_t startCoins = 30000, startLock = 3;
  plan.sets = {{"onlyone", int32_t{2}}, {"coins", startCoins}, {"LevelNumber", int32_t{3}}, {"LockNumber", startLock}};
  plan.script =
      "Menu 0.5 click OpenGarage\n"
      "Menu 1.0 click NextQuad\n"
      "Menu 1.5 click BuyBtn\n"
      "Menu 2.0 click CloseGarage\n"
      "Menu 2.5 click OpenLevelScr\n"
      "Menu 3.5 click SkipLevelBtn\n"
      "Menu 5.0 click SkipLevelBtn\n";
  const auto trace = replay(plan);
  ASSERT_FALSE(trace.empty());
  ASSERT_EQ(intOf(trace.back(), keys::quad2), 1) << "the purchase did not happen: " << show(trace.back());
  ASSERT_EQ(intOf(trace.back(), keys::LockNumber), 5) << show(trace.back());

  // Kill moments are spread over a calibration run's wall time; on a loaded machine the killed
  // runs go slower and the kills bunch up early, so more rounds are taken until they have
  // landed before, between and after the payments.
  KillOutcome k;
  std::set<std::pair<int32_t, int32_t>> stages;  // (quad2, LockNumber) the kills left behind
  for (uint32_t round = 0; round < 4 && stages.size() < 3; ++round) {
    const std::size_t from = k.seen.size();
    killManyTimes(plan, 10, 31337u + round, trace, k);
    for (std::size_t i = from; i < k.seen.size(); ++i) {
      const State& s = k.seen[i];
      if (s.empty()) continue;  // killed before the first commit
      stages.emplace(intOf(s, keys::quad2), intOf(s, keys::LockNumber));
      const int32_t spent = 25000 * intOf(s, keys::quad2) + 2500 * (intOf(s, keys::LockNumber) - startLock);
      // The menu pays one coin a second on top.
      const int32_t income = intOf(s, keys::coins) + spent - startCoins;
      EXPECT_TRUE(income >= 0 && income <= 7) << show(s);
    }
  }
  // Kills before, between and after the payments, or the test proves little.
  EXPECT_GE(stages.size(), 3u);
}

}  // namespace
}  // namespace dr

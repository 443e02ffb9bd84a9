/*
 * Builds the race scene for controller tests and wraps it in an engine that can load and step it.
 * RaceEngine registers the builder; load() runs it, which fills RaceSceneParts with pointers to
 * the new objects, wires the same objects into Pause and then calls the test's own hook. After
 * that a test moves time on with frames() or runFor() and reads the results through parts.
 */
#pragma once
// A hand-made race scene with every piece the race controller touches and nothing else: the
// three environments, four route groups with four variants each (each variant with its own
// finish tagged "Finish"), four opponents and the panels. Everything starts hidden, as in the
// game's scene.
#include <array>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "race/pause.h"
#include "race/race_outcome.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/vehicle_controller.h"

namespace dr::test {

// Plain pointers to things the scene created, filled again at each load; nothing here owns them.
struct RaceSceneParts {
  Pause* pause = nullptr;
  SceneObject* env[3] = {};  // ModernEnvDay, ModernEnvNight, GreenEnvDay
  const SkyMaterial* sunny = nullptr;
  const SkyMaterial* night = nullptr;
  // The sky set before the controller runs, so a test can tell by address whether it was replaced.
  const SkyMaterial* sceneSky = nullptr;
  SceneObject* group[4] = {};        // RouteList order
  SceneObject* variant[4][4] = {};   // [RouteList][entry]
  SceneObject* finish[4][4] = {};
  SceneObject* opp[4] = {};
  TextLabel* racers = nullptr;
  TextLabel* timer = nullptr;
  Canvas* loading = nullptr;
  SceneObject* music = nullptr;
  MobileControls* rmb = nullptr;
  SceneObject* pauseSetting = nullptr;
  SceneObject* timesText = nullptr;
  SceneObject* instructions = nullptr;
  SceneObject* transparent = nullptr;
  SceneObject* counter = nullptr;
  SceneObject* quads[5] = {};
};

// Switches the object off before handing it over, so one found active later was turned on by
// something else.
inline SceneObject& hidden(Scene& s, std::string name, SceneObject* parent = nullptr) {
  SceneObject& o = s.create(std::move(name), parent);
  o.setActive(false);
  return o;
}

// `extra` runs after the controller exists, for pieces a test adds.
inline void buildRaceTestScene(Scene& s, RaceSceneParts& p, const std::function<void(Scene&)>& extra = {}) {
  // Drops the pointers of an earlier load first, so none of them outlive a rebuild of the scene.
  p = RaceSceneParts{};
  const char* envNames[3] = {"ModernEnvDay", "ModernEnvNight", "GreenEnvDay"};
  for (int e = 0; e < 3; ++e) p.env[e] = &hidden(s, envNames[e]);
  p.sunny = &s.createSky({"SkyboxSunny", false});
  p.night = &s.createSky({"SkyboxNight", true});
  p.sceneSky = &s.createSky({"SceneDefault", false});
  s.renderSettings.skybox = p.sceneSky;

  const char* groupNames[4] = {"ModernTrackForwardMode", "ModernTrackBackwardMode", "GreenTrackForwardMode",
                               "GreenTrackBackwardMode"};
  for (int g = 0; g < 4; ++g) {
    p.group[g] = &hidden(s, groupNames[g]);
    for (int v = 0; v < 4; ++v) {
      p.variant[g][v] = &hidden(s, std::string(groupNames[g]) + "/" + std::to_string(v), p.group[g]);
      // The variant above it is what gets switched off here, not the finish itself.
      p.finish[g][v] = &s.create("Finish", p.variant[g][v]);
      p.finish[g][v]->tag = "Finish";
    }
  }
  for (int k = 0; k < 4; ++k) {
    p.opp[k] = &hidden(s, "OppQuad" + std::to_string(k + 1));
    p.opp[k]->tag = "AI" + std::to_string(k + 1);
  }

  SceneObject& ui = s.create("HUD");
  ui.add<Canvas>();
  p.racers = &s.create("TotalOpponentstxt", &ui).add<TextLabel>();
  p.timer = &s.create("timer", &ui).add<TextLabel>();
  p.loading = &s.create("LoadingPanl").add<Canvas>();
  // The canvas component is disabled while its object stays active, so tests look at
  // loading->enabled and not at activeSelf().
  p.loading->enabled = false;
  p.music = &s.create("backgrndMusic");
  auto& music = p.music->add<AudioSource>();
  music.playOnAwake = true;
  p.rmb = &s.create("RMB").add<MobileControls>();
  p.pauseSetting = &hidden(s, "PauseSetting", &ui);
  p.timesText = &hidden(s, "TimesText", &ui);
  p.instructions = &hidden(s, "InstructionPanel", &ui);
  p.transparent = &hidden(s, "TransparentPanel", &ui);
  p.counter = &hidden(s, "CounterPanel", &ui);
  for (int q = 0; q < 5; ++q) p.quads[q] = &hidden(s, "Quad" + std::to_string(q + 1), &ui);

  SceneObject& ctl = s.create("RaceController");
  ctl.add<RaceOutcome>();
  Pause& pz = ctl.add<Pause>();
  p.pause = &pz;
  pz.ModernEnvDay = p.env[0];
  pz.ModernEnvNight = p.env[1];
  pz.GreenEnvDay = p.env[2];
  pz.SkyboxSunny = p.sunny;
  pz.SkyboxNight = p.night;
  // The order must match groupNames: index g pairs a list with the variants built under group g,
  // and a swap would give one track's routes to another.
  std::vector<SceneObject*>* lists[4] = {&pz.ModernTrackForward, &pz.ModernTrackBackward, &pz.GreenTrackForward,
                                         &pz.GreenTrackBackward};
  for (int g = 0; g < 4; ++g) lists[g]->assign(std::begin(p.variant[g]), std::end(p.variant[g]));
  pz.ModernTrackForwardMode = p.group[0];
  pz.ModernTrackBackwardMode = p.group[1];
  pz.GreenTrackForwardMode = p.group[2];
  pz.GreenTrackBackwardMode = p.group[3];
  pz.OppQuad1 = p.opp[0];
  pz.OppQuad2 = p.opp[1];
  pz.OppQuad3 = p.opp[2];
  pz.OppQuad4 = p.opp[3];
  pz.TotalOpponentstxt = p.racers;
  pz.LoadingPanl = p.loading;
  pz.backgrndMusic = &music;
  pz.RMB = p.rmb;
  pz.InstructionPanel = p.instructions;
  pz.TransparentPanel = p.transparent;
  pz.CounterPanel = p.counter;
  pz.Quad1 = p.quads[0];
  pz.Quad2 = p.quads[1];
  pz.Quad3 = p.quads[2];
  pz.Quad4 = p.quads[3];
  pz.Quad5 = p.quads[4];
  pz.PauseSetting = p.pauseSetting;
  pz.timer = p.timer;
  pz.TimesText = p.timesText;
  // Comes last, when Pause is fully wired, so the hook may also change that wiring. The check
  // matters because calling an empty std::function throws.
  if (extra) extra(s);
}

// An engine with the race test scene as "Race" and empty "Menu" and "Ending".
struct RaceEngine {
  Engine engine;
  RaceSceneParts parts;
  std::function<void(Scene&)> extra;

  RaceEngine() {
    // The lambda reads extra when the scene is built, not here, so a derived struct can still set
    // it in its own constructor, which runs after this one.
    engine.registerScene("Race", [this](Scene& s) { buildRaceTestScene(s, parts, extra); });
    engine.registerScene("Menu", [](Scene&) {});
    engine.registerScene("Ending", [](Scene&) {});
  }
  Prefs& prefs() { return engine.prefs(); }
  void load() { engine.loadSceneNow("Race"); }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine.runFrame(dt);
  }
  // Runs frames until `seconds` of scaled game time have passed in the current scene.
  void runFor(float seconds, float dt = 1.0f / 60.0f) {
    // The end time comes from the scene current at the call. Game time must be moving and the
    // scene must stay loaded until then, because the loop compares against whichever scene is
    // current.
    const float until = engine.scene()->time() + seconds;
    while (engine.scene()->time() < until) engine.runFrame(dt);
  }
};

}  // namespace dr::test

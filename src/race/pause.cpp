#include "race/pause.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/label_text.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "race/race_clock.h"
#include "race/race_outcome.h"
#include "race/win_rule.h"
#include "state/coins.h"
#include "state/keys.h"
#include "state/level_table.h"
#include "state/racer_table.h"
#include "state/scenes.h"
#include "state/wrapping.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/vehicle_controller.h"

namespace dr {

namespace {

// Not 0: a paused race keeps ticking a thousand times slower, delayed calls included.
constexpr float kPausedTimeScale = 0.001f;
constexpr float kCountdownStartS = 90.0f;
constexpr float kCountUpLimitS = 300.0f;
constexpr float kOutcomeDelayS = 2.0f;
constexpr float kSceneChangeDelayS = 2.0f;
constexpr float kLoadingPanelS = 0.2f;
constexpr float kReleaseS = 4.0f;

constexpr NamedOperation kOperations[] = {
    {"functhree", &op<Pause, &Pause::functhree>},
    {"FourSeconds", &op<Pause, &Pause::FourSeconds>},
    {"Win", &op<Pause, &Pause::Win>},
    {"Lose", &op<Pause, &Pause::Lose>},
    {"LoadSceneKadr", &op<Pause, &Pause::LoadSceneKadr>},
};

}  // namespace

std::span<const NamedOperation> Pause::operations() const { return kOperations; }

void Pause::show(SceneObject* o) {
  if (o) o->setActive(true);
}

void Pause::awake() {
  Engine& e = engine();
  e.timeScale = 1.0f;
  clearRaceResults();
  if (LoadingPanl) LoadingPanl->enabled = true;
  e.audioPaused = e.prefs().getInt(keys::Sound) != 0;
  if (backgrndMusic) backgrndMusic->object().setActive(e.prefs().getInt(keys::Music) != 0);
  LevelStarter();
  LevelDetails();
  ControlerNumber(e.prefs().getInt(keys::controlN));
  invoke("functhree", kLoadingPanelS);
  invoke("FourSeconds", kReleaseS);
}

// Places, times and the drift and nitro counts are written only when something happens in a
// race, so whatever an earlier race left would otherwise decide this one (an idle player
// "first" when a time trial runs out) and be scored again at its end.
void Pause::clearRaceResults() {
  Prefs& prefs = engine().prefs();
  for (const RacerRow& r : kRacerRows) {
    prefs.setInt(r.placeKey, 0);
    prefs.setFloat(r.timeKey, 0.0f);
  }
  prefs.setInt(keys::skid, 0);
  prefs.setInt(keys::nos, 0);
}

void Pause::LevelStarter() {
  auto row = levelRow(engine().prefs().getInt(keys::LevelNumber));
  if (!row) return;

  switch (row->environment) {
    case Environment::ModernEnvDay: show(ModernEnvDay); break;
    case Environment::ModernEnvNight: show(ModernEnvNight); break;
    case Environment::GreenEnvDay: show(GreenEnvDay); break;
  }
  scene().renderSettings.skybox = row->sky == Sky::SkyboxNight ? SkyboxNight : SkyboxSunny;

  std::vector<SceneObject*>* list = nullptr;
  SceneObject* group = nullptr;
  switch (row->routeList) {
    case RouteList::ModernTrackForward: list = &ModernTrackForward; group = ModernTrackForwardMode; break;
    case RouteList::ModernTrackBackward: list = &ModernTrackBackward; group = ModernTrackBackwardMode; break;
    case RouteList::GreenTrackForward: list = &GreenTrackForward; group = GreenTrackForwardMode; break;
    case RouteList::GreenTrackBackward: list = &GreenTrackBackward; group = GreenTrackBackwardMode; break;
  }
  show(group);
  if (static_cast<std::size_t>(row->entry) < list->size()) show((*list)[static_cast<std::size_t>(row->entry)]);

  const bool all = row->kind != RaceKind::OnevsOne;
  show(OppQuad1);
  if (OppQuad2) OppQuad2->setActive(all);
  if (OppQuad3) OppQuad3->setActive(all);
  if (OppQuad4) OppQuad4->setActive(all);

  if (row->kind == RaceKind::TimeTrial || row->kind == RaceKind::Elimination) {
    timeroff = true;
    totalTime = kCountdownStartS;
  }
  if (row->kind == RaceKind::Elimination)
    if (SceneObject* finish = scene().findWithTag("Finish")) finish->setActive(false);
}

void Pause::LevelDetails() {
  int32_t n = TotalOpponentsNumber;
  for (SceneObject* o : {OppQuad1, OppQuad2, OppQuad3, OppQuad4})
    if (o && o->activeInHierarchy()) ++n;
  TotalOpponentsNumber = n + 1;
  setLabelNumber(TotalOpponentstxt, TotalOpponentsNumber);
}

void Pause::ControlerNumber(int i) {
  engine().prefs().setInt(keys::controlN, i);
  if (RMB) RMB->selectScheme(i);
}

void Pause::functhree() {
  if (LoadingPanl) LoadingPanl->enabled = false;
  Prefs& prefs = engine().prefs();
  if (prefs.getInt(keys::gameplaystart) != 0) {
    for (SceneObject* o : {CounterPanel, Quad1, Quad2, Quad3, Quad4, Quad5}) show(o);
    return;
  }
  prefs.setInt(keys::gameplaystart, 1);
  show(InstructionPanel);
  show(TransparentPanel);
  // A new player reads the card with the race held as the pause holds it, so the clock and
  // the release wait for the card's way on to the start counter.
  engine().timeScale = kPausedTimeScale;
}

void Pause::FourSeconds() {
  for (SceneObject* o : {OppQuad1, OppQuad2, OppQuad3, OppQuad4})
    if (o && o->activeInHierarchy())
      if (auto* vc = o->get<VehicleController>()) vc->canControl = true;
}

void Pause::update() {
  Engine& e = engine();
  const InputState& in = e.input();
  // Escape pressed again while the pause panel is up closes it, as its resume button does; the
  // key then pauses nothing more until it is let go. A player called away comes back to the
  // pause panel, not to a race that ran on without them.
  if (in.wasPressed(Key::Escape) && PauseSetting && PauseSetting->activeInHierarchy()) {
    closePausePanel();
    escapeResumed_ = true;
  } else if ((in.isHeld(Key::Escape) && !escapeResumed_) || (in.wentToBackground && pausesInBackground)) {
    openPausePanel();
  }
  if (!in.isHeld(Key::Escape)) escapeResumed_ = false;
  // A resume from the pause panel opened over the instructions must not start the race
  // behind them.
  if (InstructionPanel && InstructionPanel->activeInHierarchy()) e.timeScale = kPausedTimeScale;

  const float dt = e.deltaTime();
  totalTime = timeroff ? totalTime - dt : totalTime + dt;
  UpdateLevelTimer(totalTime);

  StartTime += dt;
  if (StartTime >= 1.0f) {
    payCoins(e.prefs(), static_cast<int32_t>(StartTime));
    StartTime = 0.0f;
  }
}

void Pause::UpdateLevelTimer(float totalSeconds) {
  if (!Ads) {
    if (timeroff && totalTime < 0.0f) {
      Ads = true;
      decideByClock(engine().prefs().getInt(keys::PlayerPosition) == 1);
      return;
    }
    if (!timeroff && totalTime > kCountUpLimitS) {
      Ads = true;
      decideByClock(false);
      return;
    }
  }
  if (Ads) return;
  const ClockReading clock = readClock(totalSeconds);
  setLabelClock(timer, clock.minutes, clock.seconds);
}

void Pause::decideByClock(bool won) {
  // A finish that already decided this race keeps its verdict; the time-up is not announced.
  if (!RaceOutcome::claim(scene(), RaceOutcome::DecidedBy::Clock)) return;
  invoke(won ? "Win" : "Lose", kOutcomeDelayS);
  show(TimesText);
  if (timer) timer->text = "00:00";
}

void Pause::Win() {
  applyWinRule(engine().prefs());
  PlayerFlags::winlose = 1;
  if (LoadingPanl) LoadingPanl->enabled = true;
  invoke("LoadSceneKadr", kSceneChangeDelayS);
}

void Pause::Lose() {
  PlayerFlags::winlose = 0;
  if (LoadingPanl) LoadingPanl->enabled = true;
  invoke("LoadSceneKadr", kSceneChangeDelayS);
}

void Pause::LoadSceneKadr() { engine().loadScene(scenes::Ending); }

// As the race's pause button does.
void Pause::openPausePanel() {
  show(PauseSetting);
  PauseBtn();
}

// As the pause panel's resume button does.
void Pause::closePausePanel() {
  if (PauseSetting) PauseSetting->setActive(false);
  ResumeBtn();
}

void Pause::PauseBtn() { engine().timeScale = kPausedTimeScale; }
void Pause::ResumeBtn() { engine().timeScale = 1.0f; }
void Pause::RestartBtn() { engine().loadScene(scenes::Race); }
void Pause::RestartTwoBtn() { engine().loadScene(scenes::Race); }
void Pause::MenuBtn() { engine().loadScene(scenes::Menu); }

void Pause::ControlGameply() {
  switch (engine().prefs().getInt(keys::controlN)) {
    case 0: ControlerNumber(1); break;
    case 1: ControlerNumber(2); break;
    case 2: ControlerNumber(3); break;
    case 3: ControlerNumber(0); break;
    default: break;
  }
}

}  // namespace dr

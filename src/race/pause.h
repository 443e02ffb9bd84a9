#pragma once
// The race controller. At scene creation it clears the last race's results, turns the scene
// into the stored level (environment, sky, route, opponents, clock direction), counts the
// racers, selects the control scheme and schedules the loading panel's exit and the opponents'
// release; the first race's instructions hold the race at the pause's time scale while they
// are up. Every frame it runs the back key and the pause on leaving the window, the race
// clock with its outcome rule and the coin trickle; its buttons pause, resume, restart, leave
// and cycle the control scheme.
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/render.h"
#include "state/static_flags.h"

namespace dr {

class AudioSource;
class Canvas;
class MobileControls;
class SceneObject;
class TextLabel;

class Pause : public Component {
public:
  // Set-up.
  SceneObject* ModernEnvDay = nullptr;
  SceneObject* ModernEnvNight = nullptr;
  SceneObject* GreenEnvDay = nullptr;
  const SkyMaterial* SkyboxSunny = nullptr;
  const SkyMaterial* SkyboxNight = nullptr;
  std::vector<SceneObject*> ModernTrackForward;
  std::vector<SceneObject*> ModernTrackBackward;
  std::vector<SceneObject*> GreenTrackForward;
  std::vector<SceneObject*> GreenTrackBackward;
  SceneObject* ModernTrackForwardMode = nullptr;
  SceneObject* ModernTrackBackwardMode = nullptr;
  SceneObject* GreenTrackForwardMode = nullptr;
  SceneObject* GreenTrackBackwardMode = nullptr;
  SceneObject* OppQuad1 = nullptr;
  SceneObject* OppQuad2 = nullptr;
  SceneObject* OppQuad3 = nullptr;
  SceneObject* OppQuad4 = nullptr;
  bool timeroff = false;
  float totalTime = 0.0f;
  int32_t TotalOpponentsNumber = 0;
  TextLabel* TotalOpponentstxt = nullptr;
  Canvas* LoadingPanl = nullptr;
  AudioSource* backgrndMusic = nullptr;
  MobileControls* RMB = nullptr;
  SceneObject* InstructionPanel = nullptr;
  // Off when the autopilot drives (demos, benchmarks): no player is away to be waited for, and a
  // measured race must not turn into a paused one when another window takes the focus.
  bool pausesInBackground = true;
  SceneObject* TransparentPanel = nullptr;
  SceneObject* CounterPanel = nullptr;
  SceneObject* Quad1 = nullptr;
  SceneObject* Quad2 = nullptr;
  SceneObject* Quad3 = nullptr;
  SceneObject* Quad4 = nullptr;
  SceneObject* Quad5 = nullptr;

  // Clock, pause and outcome.
  SceneObject* PauseSetting = nullptr;
  TextLabel* timer = nullptr;
  SceneObject* TimesText = nullptr;
  bool Ads = false;
  float StartTime = 0.0f;

  void awake() override;
  void update() override;

  void LevelStarter();
  void LevelDetails();
  void ControlerNumber(int i);
  void functhree();
  void FourSeconds();

  void UpdateLevelTimer(float totalSeconds);
  void Win();
  void Lose();
  void LoadSceneKadr();

  void PauseBtn();
  void ResumeBtn();
  void RestartBtn();
  void RestartTwoBtn();
  void MenuBtn();
  void ControlGameply();

  std::span<const NamedOperation> operations() const override;

private:
  static void show(SceneObject* o);
  void clearRaceResults();
  void openPausePanel();
  void closePausePanel();
  void decideByClock(bool won);

  bool escapeResumed_ = false;  // the Escape press held now closed the pause panel
};

}  // namespace dr

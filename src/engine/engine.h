#pragma once
// The engine: scenes registered by name, the frame loop, time and the global time scale, input,
// the saved game and the global audio and quality switches. One instance per game process,
// reached from components through Component::engine().
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/service.h"

namespace dr {

inline constexpr float kFixedStepS = 0.02f;
inline constexpr float kMaxFrameS = 1.0f / 3.0f;
inline constexpr int kMaxStepsPerFrame = 20;
inline constexpr double kStoreWriteIntervalS = 0.05;

// What the outside world does in a frame: sample input before the frame, present after it.
class FrameHooks {
public:
  virtual ~FrameHooks() = default;
  virtual void sampleInput(InputState& /*input*/) {}
  virtual void present(Scene& /*scene*/) {}
};

// A player's pointing at a button, made between frames (by the view as it draws, or by a
// script) and delivered at the top of the next frame.
enum class PointerEventKind : uint8_t { Click, Press, Release };
struct PointerEvent {
  PointerEventKind kind;
  SceneObject* button;
};

class Engine {
public:
  using SceneBuilder = std::function<void(Scene&)>;

  explicit Engine(std::unique_ptr<Prefs> prefs = std::make_unique<Prefs>(), uint64_t seed = 1);
  ~Engine();

  void registerScene(std::string name, SceneBuilder builder);
  bool hasScene(std::string_view name) const;
  // Takes effect at the start of the next frame; the rest of this frame runs in the old scene.
  void loadScene(std::string_view name);
  // Builds a scene at once, outside the frame loop (first scene, tools).
  void loadSceneNow(std::string_view name);

  void runFrame(float realDtS);

  Scene* scene() const { return scene_.get(); }
  const std::string& sceneName() const;
  uint64_t sceneLoads() const { return sceneLoads_; }

  // Time.
  float timeScale = 1.0f;
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return kFixedStepS; }
  uint64_t frameCount() const { return frames_; }
  uint64_t physicsSteps() const { return physicsSteps_; }
  double gameSeconds() const { return gameSeconds_; }
  double unscaledSeconds() const { return unscaledSeconds_; }
  // Unscaled seconds since the current scene was loaded.
  double sceneUnscaledSeconds() const { return sceneUnscaledSeconds_; }

  // Global switches.
  bool audioPaused = false;
  int qualityLevel() const { return quality_; }
  void setQualityLevel(int level) { quality_ = level; }
  // Full screen or a window. The settings' switch, F11 and Alt+Enter all set this one; the view
  // follows it, and a headless run has no window to change.
  bool fullscreen() const { return fullscreen_; }
  // Tells the watcher when the mode changes.
  void setFullscreen(bool on);
  // Who keeps the player's choice (the game, in its saved game); one at a time.
  void watchFullscreen(std::function<void(bool)> watcher) { fullscreenWatcher_ = std::move(watcher); }

  InputState& input() { return input_; }
  const InputState& input() const { return input_; }
  Prefs& prefs() { return *prefs_; }
  const Prefs& prefs() const { return *prefs_; }
  std::mt19937& random() { return rng_; }
  uint64_t seed() const { return seed_; }

  // Whether a button takes a click or a press now: it is active in the hierarchy, enabled and
  // interactable.
  static bool takesClick(const SceneObject& buttonObject);
  // Clicks a button at once, when it takes the click. Returns whether the click reached its
  // operations. Tests between frames and a key's confirm inside an update click this way.
  bool click(SceneObject& buttonObject);

  // The view's clicks and its hold controls' presses and releases, and the script's clicks, wait
  // here until the top of the next frame. A click or a press finds the button as it is then: one
  // hidden or shut in between is not clicked. A release always reaches a held button, so nothing
  // stays held. A scene that ends drops what was queued for it.
  void queuePointer(PointerEventKind kind, SceneObject& buttonObject);

  void addService(FrameService& s) { services_.push_back(&s); }
  void setHooks(FrameHooks* hooks) { hooks_ = hooks; }

  // The game asks to end (quit button); the app's loop stops after this frame.
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Writes the saved game now (scene load, quit, signals).
  void flushStore();

private:
  void switchScene(const std::string& name);
  void deliverPointerEvents();

  std::unique_ptr<Prefs> prefs_;
  std::map<std::string, SceneBuilder, std::less<>> builders_;
  std::unique_ptr<Scene> scene_;
  std::string pendingScene_;
  bool loadPending_ = false;
  uint64_t sceneLoads_ = 0;

  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float accumulator_ = 0.0f;
  uint64_t frames_ = 0;
  uint64_t physicsSteps_ = 0;
  double gameSeconds_ = 0.0;
  double unscaledSeconds_ = 0.0;
  double sceneUnscaledSeconds_ = 0.0;
  uint64_t framesInScene_ = 0;
  int quality_ = 2;
  bool fullscreen_ = false;
  std::function<void(bool)> fullscreenWatcher_;

  InputState input_;
  std::mt19937 rng_;
  uint64_t seed_;
  std::vector<FrameService*> services_;
  std::vector<PointerEvent> pointerEvents_, delivering_;
  FrameHooks* hooks_ = nullptr;
  bool quitRequested_ = false;
  std::chrono::steady_clock::time_point lastStoreWrite_;
};

}  // namespace dr

#include "engine/engine.h"

#include <algorithm>
#include <cassert>

#include "engine/log.h"
#include "engine/ui.h"

namespace dr {

Engine::Engine(std::unique_ptr<Prefs> prefs, uint64_t seed)
    : prefs_(std::move(prefs)), rng_(static_cast<std::mt19937::result_type>(seed)), seed_(seed),
      lastStoreWrite_(std::chrono::steady_clock::now()) {
  pointerEvents_.reserve(64);
  delivering_.reserve(64);
}

Engine::~Engine() {
  scene_.reset();
  flushStore();
}

void Engine::registerScene(std::string name, SceneBuilder builder) { builders_[std::move(name)] = std::move(builder); }

bool Engine::hasScene(std::string_view name) const { return builders_.find(name) != builders_.end(); }

void Engine::setFullscreen(bool on) {
  if (fullscreen_ == on) return;
  fullscreen_ = on;
  if (fullscreenWatcher_) fullscreenWatcher_(on);
}

const std::string& Engine::sceneName() const {
  static const std::string none;
  return scene_ ? scene_->name() : none;
}

void Engine::loadScene(std::string_view name) {
  if (!hasScene(name)) {
    Log::error("no scene named \"{}\"", name);
    assert(!"unknown scene");
    return;
  }
  pendingScene_ = std::string(name);
  loadPending_ = true;
}

void Engine::loadSceneNow(std::string_view name) {
  assert(hasScene(name));
  switchScene(std::string(name));
}

void Engine::switchScene(const std::string& name) {
  // The old scene ends entirely (components, delayed calls, physics) before the new one exists.
  pointerEvents_.clear();
  delivering_.clear();
  scene_.reset();
  flushStore();
  accumulator_ = 0.0f;
  sceneUnscaledSeconds_ = 0.0;
  framesInScene_ = 0;
  // Each scene's random choices depend only on the seed and how many scenes came before.
  rng_.seed(static_cast<std::mt19937::result_type>(seed_ * 1000003u + sceneLoads_));
  scene_ = std::make_unique<Scene>(*this, name);
  builders_.find(name)->second(*scene_);
  scene_->awakeAll();
  ++sceneLoads_;
}

// One frame, in this order:
//  1. the clicks, presses and releases queued since the last frame reach their buttons, in the
//     order they were made: the view's as it drew the last frame, then the script's that fell
//     due by its end (so a windowed and a scripted run click at the same point);
//  2. a scene load requested during the previous frame (or by those clicks) takes effect;
//  3. input is sampled, the keys that went down since the last frame noted (and the
//     outside-world services tick);
//  4. dt = the real frame duration (capped at 1/3 s) x the global time scale;
//  5. start for components not yet started;
//  6. physics: for each whole 0.02 s in the accumulator, every fixedUpdate, one world step,
//     then the trigger events;
//  7. every update;
//  8. delayed calls that are due, in due order;
//  9. every lateUpdate;
// 10. the store writes what changed, once 50 ms of wall time have passed since the last write;
// 11. the view draws and presents (windowed only), queueing the clicks it sees.
void Engine::runFrame(float realDtS) {
  deliverPointerEvents();
  if (loadPending_) {
    loadPending_ = false;
    switchScene(pendingScene_);
  }
  if (!scene_) return;
  Scene& scene = *scene_;

  if (hooks_) hooks_->sampleInput(input_);
  input_.notePresses(framesInScene_ == 0);
  ++framesInScene_;
  unscaledDeltaTime_ = std::clamp(realDtS, 0.0f, kMaxFrameS);
  for (auto* s : services_) s->tick(unscaledDeltaTime_);

  deltaTime_ = unscaledDeltaTime_ * timeScale;
  scene.advanceTime(deltaTime_);
  gameSeconds_ += deltaTime_;
  unscaledSeconds_ += unscaledDeltaTime_;
  sceneUnscaledSeconds_ += unscaledDeltaTime_;

  scene.runStarts();

  accumulator_ += deltaTime_;
  int steps = 0;
  while (accumulator_ >= kFixedStepS && steps < kMaxStepsPerFrame) {
    accumulator_ -= kFixedStepS;
    ++steps;
    ++physicsSteps_;
    scene.runFixedUpdates();
    if (auto* p = scene.physics()) {
      p->step(kFixedStepS);
      p->deliverTriggerEvents();
    }
  }
  // A frame that falls this far behind drops the rest rather than spiral.
  if (steps == kMaxStepsPerFrame) accumulator_ = std::min(accumulator_, kFixedStepS);

  scene.runUpdates();
  scene.runDueCalls();
  scene.runLateUpdates();

  auto now = std::chrono::steady_clock::now();
  if (prefs_->dirty() && std::chrono::duration<double>(now - lastStoreWrite_).count() >= kStoreWriteIntervalS) {
    prefs_->flush();
    lastStoreWrite_ = now;
  }
  ++frames_;

  if (hooks_) hooks_->present(scene);
}

bool Engine::takesClick(const SceneObject& buttonObject) {
  const auto* b = buttonObject.get<Button>();
  return b && b->enabled && b->interactable && buttonObject.activeInHierarchy();
}

bool Engine::click(SceneObject& buttonObject) {
  if (!takesClick(buttonObject)) return false;
  callAll(buttonObject.get<Button>()->onClick);
  return true;
}

void Engine::queuePointer(PointerEventKind kind, SceneObject& buttonObject) {
  pointerEvents_.push_back({kind, &buttonObject});
}

void Engine::deliverPointerEvents() {
  // A handler may queue more (a click that clicks another); those wait for the next frame.
  // A scene loaded at once by a handler (tools do) clears both lists, ending the loop.
  std::swap(delivering_, pointerEvents_);
  for (std::size_t k = 0; k < delivering_.size(); ++k) {
    const PointerEvent e = delivering_[k];
    auto* b = e.button->get<Button>();
    if (!b) continue;
    switch (e.kind) {
      case PointerEventKind::Click:
        click(*e.button);
        break;
      case PointerEventKind::Press:
        if (!b->held && takesClick(*e.button)) {
          b->held = true;
          callAll(b->onDown);
        }
        break;
      case PointerEventKind::Release:
        if (b->held) {
          b->held = false;
          callAll(b->onUp);
        }
        break;
    }
  }
  delivering_.clear();
}

void Engine::flushStore() {
  prefs_->flush();
  lastStoreWrite_ = std::chrono::steady_clock::now();
}

}  // namespace dr

#pragma once
// A scene: its objects in creation order, the delayed calls of its components, its physics
// world and its render settings. Ending a scene ends all of that together.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/render.h"

namespace dr {

class Engine;

// The scene's physics world, provided by physics/; the engine only drives it.
class ScenePhysics {
public:
  virtual ~ScenePhysics() = default;
  virtual void step(float fixedDtS) = 0;
  // Sends the trigger enter/exit events of the last step through Scene::sendTrigger*.
  virtual void deliverTriggerEvents() = 0;
  // The scene has begun to end; every component's onDestroy follows, then the world's end.
  virtual void sceneEnding() {}
};

class Scene {
public:
  Scene(Engine& engine, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  Engine& engine() const { return *engine_; }

  SceneObject& create(std::string name, SceneObject* parent = nullptr);
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

  // By name or slash path ("Canvas/MenuScr/OpenLevelScr"), active or not: for scripts and tools.
  SceneObject* find(std::string_view nameOrPath) const;
  // The first object active in the hierarchy with the tag.
  SceneObject* findWithTag(std::string_view tag) const;
  // The first component of type T on an object active in the hierarchy.
  template <class T> T* findObjectOfType() const {
    for (auto* c : components_)
      if (auto* t = dynamic_cast<T*>(c); t && c->object().activeInHierarchy()) return t;
    return nullptr;
  }

  // Trigger events: the trigger's components first, then the entering object's.
  void sendTriggerEnter(SceneObject& trigger, SceneObject& other);
  void sendTriggerExit(SceneObject& trigger, SceneObject& other);

  void schedule(Component& c, const NamedOperation& op, float delayS);

  // Scaled seconds since the scene was loaded.
  float time() const { return time_; }

  ScenePhysics* physics() const { return physics_.get(); }
  // How many times an object of the scene became active or inactive in the hierarchy: one
  // watching many objects tells at a glance that none of them changed.
  uint64_t activityChanges() const { return activityChanges_; }
  void noteActivityChange() { ++activityChanges_; }
  void setPhysics(std::unique_ptr<ScenePhysics> p) { physics_ = std::move(p); }

  SkyMaterial& createSky(SkyMaterial sky);
  RenderSettings renderSettings;

  // Called by the engine.
  void awakeAll();
  bool built() const { return built_; }
  void registerComponent(Component& c);
  void wake(Component& c);
  void runStarts();
  void runFixedUpdates();
  void runUpdates();
  void runLateUpdates();
  void runDueCalls();
  void advanceTime(float dtS) { time_ += dtS; }

private:
  uint64_t activityChanges_ = 0;
  static bool live(const Component& c);
  // Calls `callback` on every live, started component of `list`, then drops from the list the
  // ones that turned out not to implement it.
  template <class F> void runEach(std::vector<Component*>& list, unsigned unusedFlag, F callback);

  struct DelayedCall {
    float dueS;
    uint64_t seq;
    Component* target;
    void (*call)(Component&);
  };

  Engine* engine_;
  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Component*> components_;  // creation order
  std::vector<Component*> pendingStart_;
  std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_;
  std::vector<DelayedCall> calls_;
  std::vector<DelayedCall> due_;
  uint64_t nextSeq_ = 0;
  float time_ = 0.0f;
  bool built_ = false;
  std::unique_ptr<ScenePhysics> physics_;
  std::deque<SkyMaterial> skies_;
};

}  // namespace dr

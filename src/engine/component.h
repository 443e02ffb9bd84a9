#pragma once
// Base of every behaviour that lives on a scene object. A component implements any of the
// callbacks below; the engine calls them only while the component is enabled and its object
// is active in the hierarchy (awake excepted: it runs once the object is first active, enabled
// or not). Delayed calls name one of the component's own operations, listed in its table.
#include <span>
#include <string_view>

namespace dr {

class SceneObject;
class Scene;
class Engine;
class Component;

// One entry of a component type's table of operations that delayed calls may name.
struct NamedOperation {
  std::string_view name;
  void (*call)(Component&);
};

// Adapts a member operation to a table entry: {"Win", &op<Pause, &Pause::Win>}.
template <class T, void (T::*M)()> void op(Component& c) { (static_cast<T&>(c).*M)(); }

class Component {
public:
  virtual ~Component() = default;

  virtual void awake() {}
  virtual void start() {}
  // The base versions note that the component does not use the callback, so the scene stops
  // calling it: most objects (props, coins, labels) have no per-frame work at all.
  virtual void update() { unused_ |= kNoUpdate; }
  virtual void lateUpdate() { unused_ |= kNoLateUpdate; }
  virtual void fixedUpdate() { unused_ |= kNoFixedUpdate; }
  virtual void onTriggerEnter(SceneObject& /*other*/) {}
  virtual void onTriggerExit(SceneObject& /*other*/) {}
  // Called when the component's scene ends; release what outlives the scene here.
  virtual void onDestroy() {}

  // The operations delayed calls may name; empty for most components.
  virtual std::span<const NamedOperation> operations() const { return {}; }

  bool enabled = true;

  SceneObject& object() const { return *object_; }
  Scene& scene() const;
  Engine& engine() const;

  // Runs the operation `name` of this component after `delayS` seconds of scaled time.
  // An unknown name is a programming error: it asserts, and logs in release builds.
  void invoke(std::string_view name, float delayS);

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

private:
  friend class SceneObject;
  friend class Scene;
  static constexpr unsigned kNoUpdate = 1, kNoLateUpdate = 2, kNoFixedUpdate = 4;
  SceneObject* object_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  unsigned unused_ = 0;
};

}  // namespace dr

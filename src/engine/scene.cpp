#include "engine/scene.h"

#include <algorithm>
#include <cassert>

#include "engine/engine.h"
#include "engine/log.h"

namespace dr {

Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->scene().engine(); }

void Component::invoke(std::string_view name, float delayS) {
  for (const auto& op : operations())
    if (op.name == name) {
      scene().schedule(*this, op, delayS);
      return;
    }
  Log::error("unknown delayed operation \"{}\" on {}", name, object().path());
  assert(!"unknown delayed operation");
}

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {
  calls_.reserve(64);
  due_.reserve(64);
}

Scene::~Scene() {
  if (physics_) physics_->sceneEnding();
  for (auto* c : components_) c->onDestroy();
  // The physics world refers to the objects: it goes first.
  physics_.reset();
}

SceneObject& Scene::create(std::string name, SceneObject* parent) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& o = *objects_.back();
  if (parent) o.setParent(parent);
  return o;
}

SceneObject* Scene::find(std::string_view nameOrPath) const {
  const bool isPath = nameOrPath.find('/') != std::string_view::npos;
  for (auto& o : objects_)
    if (isPath ? o->path() == nameOrPath : o->name() == nameOrPath) return o.get();
  return nullptr;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->tag == tag && o->activeInHierarchy()) return o.get();
  return nullptr;
}

bool Scene::live(const Component& c) { return c.enabled && c.object().activeInHierarchy(); }

void Scene::sendTriggerEnter(SceneObject& trigger, SceneObject& other) {
  if (!trigger.activeInHierarchy() || !other.activeInHierarchy()) return;
  for (auto& c : trigger.components())
    if (live(*c)) c->onTriggerEnter(other);
  for (auto& c : other.components())
    if (live(*c)) c->onTriggerEnter(trigger);
}

void Scene::sendTriggerExit(SceneObject& trigger, SceneObject& other) {
  for (auto& c : trigger.components())
    if (live(*c)) c->onTriggerExit(other);
  for (auto& c : other.components())
    if (live(*c)) c->onTriggerExit(trigger);
}

void Scene::schedule(Component& c, const NamedOperation& op, float delayS) {
  calls_.push_back(DelayedCall{time_ + delayS, nextSeq_++, &c, op.call});
}

SkyMaterial& Scene::createSky(SkyMaterial sky) { return skies_.emplace_back(std::move(sky)); }

void Scene::registerComponent(Component& c) {
  components_.push_back(&c);
}

void Scene::wake(Component& c) {
  if (c.awoken_) return;
  c.awoken_ = true;
  // Only awoken components can start; the rest (hidden content) are not even looked at.
  pendingStart_.push_back(&c);
  c.awake();
}

void Scene::awakeAll() {
  built_ = true;
  // Index loop: an awake may create objects and components, which wake as they are added.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (!c->awoken_ && c->object().activeInHierarchy()) wake(*c);
  }
}

void Scene::runStarts() {
  // Index loop: a start may add components, which wait for the next frame's starts.
  const std::size_t n = pendingStart_.size();
  bool anyStarted = false;
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = pendingStart_[i];
    if (c->awoken_ && !c->started_ && live(*c)) {
      c->started_ = true;
      anyStarted = true;
      // Only started components take part in the per-frame callbacks, so hidden content
      // (every route but the one raced) costs nothing per frame.
      updaters_.push_back(c);
      lateUpdaters_.push_back(c);
      fixedUpdaters_.push_back(c);
      c->start();
    }
  }
  if (anyStarted) std::erase_if(pendingStart_, [](const Component* c) { return c->started_; });
}

template <class F> void Scene::runEach(std::vector<Component*>& list, unsigned unusedFlag, F callback) {
  bool anyUnused = false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (!live(*c)) continue;
    callback(*c);
    anyUnused |= (c->unused_ & unusedFlag) != 0;
  }
  if (anyUnused) std::erase_if(list, [unusedFlag](const Component* c) { return (c->unused_ & unusedFlag) != 0; });
}

void Scene::runFixedUpdates() {
  runEach(fixedUpdaters_, Component::kNoFixedUpdate, [](Component& c) { c.fixedUpdate(); });
}

void Scene::runUpdates() {
  runEach(updaters_, Component::kNoUpdate, [](Component& c) { c.update(); });
}

void Scene::runLateUpdates() {
  runEach(lateUpdaters_, Component::kNoLateUpdate, [](Component& c) { c.lateUpdate(); });
}

void Scene::runDueCalls() {
  // Calls made while these run wait for a later frame, even with no delay. The split keeps the
  // waiting calls in order and allocates nothing once the vectors have grown.
  due_.clear();
  std::size_t keep = 0;
  for (const DelayedCall& d : calls_) {
    if (d.dueS > time_) calls_[keep++] = d;
    else due_.push_back(d);
  }
  calls_.resize(keep);
  std::sort(due_.begin(), due_.end(), [](const DelayedCall& a, const DelayedCall& b) {
    return a.dueS != b.dueS ? a.dueS < b.dueS : a.seq < b.seq;
  });
  for (auto& d : due_) d.call(*d.target);
}

}  // namespace dr

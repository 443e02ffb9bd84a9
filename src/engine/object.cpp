#include "engine/object.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"
#include "engine/scene.h"

namespace dr {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void SceneObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  if (on && scene_->built() && activeInHierarchy()) wakeSubtree();
}

void SceneObject::wakeSubtree() {
  if (!activeSelf_) return;
  for (auto& c : components_)
    if (!c->awoken_) scene_->wake(*c);
  for (auto* child : children_) child->wakeSubtree();
}

void SceneObject::setParent(SceneObject* parent) {
  assert(parent != this);
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (scene_->built() && activeInHierarchy()) wakeSubtree();
}

std::string SceneObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

SceneObject* SceneObject::findChild(std::string_view name) const {
  for (auto* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

glm::mat4 SceneObject::worldMatrix() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                    glm::scale(glm::mat4(1.0f), localScale);
  return parent_ ? parent_->worldMatrix() * local : local;
}

glm::vec3 SceneObject::position() const {
  return parent_ ? glm::vec3(parent_->worldMatrix() * glm::vec4(localPosition, 1.0f)) : localPosition;
}

glm::quat SceneObject::rotation() const {
  return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void SceneObject::setPosition(const glm::vec3& worldPos) {
  localPosition = parent_ ? glm::vec3(glm::inverse(parent_->worldMatrix()) * glm::vec4(worldPos, 1.0f)) : worldPos;
}

void SceneObject::setRotation(const glm::quat& worldRot) {
  localRotation = parent_ ? glm::inverse(parent_->rotation()) * worldRot : worldRot;
}

glm::vec3 SceneObject::inverseTransformPoint(const glm::vec3& worldPoint) const {
  return glm::vec3(glm::inverse(worldMatrix()) * glm::vec4(worldPoint, 1.0f));
}

glm::vec3 SceneObject::transformPoint(const glm::vec3& localPoint) const {
  return glm::vec3(worldMatrix() * glm::vec4(localPoint, 1.0f));
}

void SceneObject::attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  scene_->registerComponent(ref);
  // A component added at run time to an active object wakes at once, as its object would.
  if (scene_->built() && activeInHierarchy()) scene_->wake(ref);
}

}  // namespace dr

/*
 * Keeps the object tree consistent: active flags are pushed down to children when they change,
 * while world poses are pulled up from parents when asked for. Activating, reparenting or adding a
 * component may also wake components, but only once the scene is built. Pose setters write just
 * the local fields; the cache notices the difference at the next read.
 */
#include "engine/object.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "engine/engine.h"
#include "engine/scene.h"

namespace dr {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

// An unchanged result ends the walk, because the children's flags depend on this one and are
// therefore still right.
void SceneObject::refreshActive() {
  const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  scene_->noteActivityChange();
  for (auto* child : children_) child->refreshActive();
}

void SceneObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  refreshActive();
  // Flags are refreshed through the whole subtree first, so a component that wakes already sees
  // its final active state.
  if (on && scene_->built() && activeInHierarchy_) wakeSubtree();
}

// Expects the ancestors to be active, which callers check; an inactive object cuts off its whole
// branch. Components already awoken are skipped, so repeated calls are harmless to them.
void SceneObject::wakeSubtree() {
  if (!activeSelf_) return;
  // Index loops: an awake may add components or children to this very object.
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (!components_[i]->awoken_) scene_->wake(*components_[i]);
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->wakeSubtree();
}

// Null makes this a root. The old parent's list is updated before parent_ changes, since that
// pointer is the only way back to it.
void SceneObject::setParent(SceneObject* parent) {
  assert(parent != this);
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  refreshActive();
  if (scene_->built() && activeInHierarchy_) wakeSubtree();
}

std::string SceneObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

SceneObject* SceneObject::findChild(std::string_view name) const {
  for (auto* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

namespace {
template <class T> bool sameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }
}  // namespace

// Asks the parent first, so a change anywhere above is found on the way down. Each rebuild raises
// version: if a parent goes from 3 to 4, a child holding parentVersion 3 rebuilds and raises its
// own, which reaches its children in turn. The parent pointer is compared as well, since two
// parents can have equal versions.
const SceneObject::WorldCache& SceneObject::world() const {
  const WorldCache* parentWorld = parent_ ? &parent_->world() : nullptr;
  const uint64_t parentVersion = parentWorld ? parentWorld->version : 0;
  WorldCache& c = cache_;
  if (c.version != 0 && c.parent == parent_ && c.parentVersion == parentVersion &&
      sameBits(c.localPosition, localPosition) && sameBits(c.localRotation, localRotation) &&
      sameBits(c.localScale, localScale))
    return c;
  // Translation * rotation * scale, written out: the same entries as the three matrix products
  // (but for the sign of a zero), without the sixty-odd multiplications by zero and one.
  const glm::mat3 r = glm::mat3_cast(localRotation);
  const glm::mat4 local(glm::vec4(r[0] * localScale.x, 0.0f), glm::vec4(r[1] * localScale.y, 0.0f),
                        glm::vec4(r[2] * localScale.z, 0.0f), glm::vec4(localPosition, 1.0f));
  c.matrix = parentWorld ? parentWorld->matrix * local : local;
  c.rotation = parentWorld ? parentWorld->rotation * localRotation : localRotation;
  c.localPosition = localPosition;
  c.localRotation = localRotation;
  c.localScale = localScale;
  c.parent = parent_;
  c.parentVersion = parentVersion;
  ++c.version;
  return c;
}

glm::mat4 SceneObject::worldMatrix() const { return world().matrix; }

const glm::mat4& SceneObject::inverseWorldMatrix() const {
  const WorldCache& c = world();
  // A rebuild raises version but leaves the old inverse in place; this comparison is what keeps it
  // from being used.
  if (c.inverseVersion != c.version) {
    cache_.inverse = glm::inverse(c.matrix);
    cache_.inverseVersion = c.version;
  }
  return cache_.inverse;
}

// Under an unrotated parent at x = 10 with scale 2, world x = 14 is stored as local x = 2.
void SceneObject::setPosition(const glm::vec3& worldPos) {
  localPosition = parent_ ? glm::vec3(parent_->inverseWorldMatrix() * glm::vec4(worldPos, 1.0f)) : worldPos;
}

void SceneObject::setRotation(const glm::quat& worldRot) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  localRotation = parent_ ? glm::inverse(parent_->rotation()) * worldRot : worldRot;
}

glm::vec3 SceneObject::inverseTransformPoint(const glm::vec3& worldPoint) const {
  return glm::vec3(inverseWorldMatrix() * glm::vec4(worldPoint, 1.0f));
}

glm::vec3 SceneObject::transformPoint(const glm::vec3& localPoint) const {
  return glm::vec3(worldMatrix() * glm::vec4(localPoint, 1.0f));
}

void SceneObject::attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  // A remembered null may be wrong now that there is another component, so the cached answers are
  // dropped before the scene or an awake can call get().
  lookups_.fill({});
  scene_->registerComponent(ref);
  // A component added at run time to an active object wakes at once, as its object would.
  if (scene_->built() && activeInHierarchy()) scene_->wake(ref);
}

}  // namespace dr

#pragma once
// A scene object: name, tag, own active flag, parent and children, a transform and the
// components it carries. Objects belong to their scene and live exactly as long as it.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/component.h"

namespace dr {

class Scene;

class SceneObject {
public:
  SceneObject(Scene& scene, std::string name);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  std::string tag;
  // Set by builders on objects that never move once built (props, coins, gates), so that the
  // physics world need not watch their pose every step (it reads it as their colliders enter).
  bool isStatic = false;

  // Shows or hides the object. Showing an object whose hierarchy thereby becomes active wakes
  // every not yet awoken component below it, synchronously, before this returns.
  void setActive(bool on);
  bool activeSelf() const { return activeSelf_; }
  // Kept up to date by setActive and setParent, since every frame asks it of every component.
  bool activeInHierarchy() const { return activeInHierarchy_; }

  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  // Reparents; the local transform is kept as it is (a child of the new parent at the same
  // local position).
  void setParent(SceneObject* parent);
  // The path from the root, "Canvas/MenuScr/OpenLevelScr".
  std::string path() const;
  SceneObject* findChild(std::string_view name) const;

  // Local transform (relative to the parent).
  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};

  // World pose; a root object's is its local one, the very values, with nothing to check.
  glm::vec3 position() const { return parent_ ? glm::vec3(world().matrix[3]) : localPosition; }
  glm::quat rotation() const { return parent_ ? world().rotation : localRotation; }
  void setPosition(const glm::vec3& worldPos);
  void setRotation(const glm::quat& worldRot);
  glm::mat4 worldMatrix() const;
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  // A world point in this object's local frame (scale included).
  glm::vec3 inverseTransformPoint(const glm::vec3& worldPoint) const;
  glm::vec3 transformPoint(const glm::vec3& localPoint) const;

  template <class T, class... A> T& add(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  // The first component that is a T. Components are only ever added, so an answer holds until
  // the next add: the last few are kept, since game code asks the same ones every step.
  template <class T> T* get() const {
    const void* key = &kTypeKey<T>;
    for (const Lookup& l : lookups_)
      if (l.type == key) return static_cast<T*>(l.found);
    T* found = nullptr;
    for (auto& c : components_)
      if ((found = dynamic_cast<T*>(c.get()))) break;
    lookups_[nextLookup_] = {key, found};
    nextLookup_ = (nextLookup_ + 1) % lookups_.size();
    return found;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Scene& scene() const { return *scene_; }

private:
  void attach(std::unique_ptr<Component> c);
  void wakeSubtree();
  void refreshActive();

  template <class T> static constexpr char kTypeKey = 0;
  struct Lookup {
    const void* type = nullptr;
    void* found = nullptr;  // a T*, null when the object has none
  };
  mutable std::array<Lookup, 4> lookups_{};
  mutable uint8_t nextLookup_ = 0;

  Scene* scene_;
  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;

  // The world pose, cached: it is recomputed only when this object's local pose or an
  // ancestor's world pose changed since the last ask. Physics and the view ask it of hundreds
  // of objects every step; checking costs a few comparisons per level instead of matrix products.
  // The local pose it was made from is compared as bits: a pose changed in any way (the sign
  // of a zero included) is new, and comparing bits costs less than comparing floats.
  struct WorldCache {
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
    uint64_t parentVersion = 0;
    const SceneObject* parent = nullptr;
    glm::mat4 matrix{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    uint64_t version = 0;  // 0 until first made
    // The inverse of matrix, made when first asked for after each change (a parent's, for
    // every world pose set on a child of it).
    glm::mat4 inverse{1.0f};
    uint64_t inverseVersion = 0;
  };
  const WorldCache& world() const;
  const glm::mat4& inverseWorldMatrix() const;
  mutable WorldCache cache_;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace dr

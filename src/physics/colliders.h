#pragma once
// Colliders on scene objects. A trigger collider reports what enters and leaves it; a solid one
// blocks. Moving bodies (vehicles) carry their colliders on their own object or its children,
// and the tag of the object whose collider enters is what triggers see.
#include <glm/glm.hpp>

#include "engine/component.h"

namespace dr {

class BoxCollider : public Component {
public:
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  bool isTrigger = false;

  void awake() override;
  void onDestroy() override;
  void* handle = nullptr;  // the physics world's record
};

class SphereCollider : public Component {
public:
  glm::vec3 center{0.0f};
  float radius = 0.5f;
  bool isTrigger = false;

  void awake() override;
  void onDestroy() override;
  void* handle = nullptr;
};

}  // namespace dr

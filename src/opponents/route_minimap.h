#pragma once
// The HUD's minimap: the raced route drawn from its waypoints, seen from above, and a dot per
// racer where it is now. The route is laid out once, on the first frame the player's tracker
// knows its route; the dots move every frame. Opponents a level leaves out have no dot.
#include <array>

#include <glm/glm.hpp>

#include "engine/component.h"

namespace dr {

class DrivenVehicle;
class Kadrel_AI;
class Minimap;
class SceneObject;

class RouteMinimap : public Component {
public:
  Minimap* map = nullptr;
  const DrivenVehicle* driven = nullptr;
  std::array<const SceneObject*, 4> opponents{};

  void start() override;
  void lateUpdate() override;

  // Where a world position lies on the map, as a fraction of its rectangle.
  glm::vec2 onMap(const glm::vec3& worldPosition) const;

private:
  void layOutRoute();

  const Kadrel_AI* tracker_ = nullptr;
  glm::vec2 centre_{0.0f};
  glm::vec2 perMetre_{0.0f};
};

}  // namespace dr

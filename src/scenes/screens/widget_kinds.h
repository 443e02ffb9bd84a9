#pragma once
// The table from a screen file's widget kind to what it reads and what it makes, as a spawn
// table maps an entity's class name to its spawn function.
#include <glm/glm.hpp>

#include <string>
#include <string_view>

namespace dr {

// A first-run pointer's tag, and the arrow and gap between it and its target.
inline constexpr glm::vec2 kPointerTag{160.0f, 52.0f};
inline constexpr float kPointerArrow = 44.0f;
inline constexpr float kPointerGap = 8.0f;

class Scene;
class SceneObject;
struct WidgetDef;

struct WidgetKind {
  std::string_view name;
  // A placed kind has a rectangle: anchor, fill, offset, size and colour.
  bool placed;
  // The kind's own fields, space-separated; any other field is a mistake in the file.
  std::string_view fields;
  // The colour when the file names none; empty: the file must name one.
  std::string_view defaultColor;
  // Puts the kind's components on `o` (and, for composite kinds, makes its parts under it).
  void (*make)(Scene& scene, SceneObject& o, const WidgetDef& def);
};

const WidgetKind* findWidgetKind(std::string_view name);
// "canvas, group, ...", for messages.
const std::string& widgetKindNames();

}  // namespace dr

#pragma once
// A screen file (assets/screens/<name>.json): a scene's widget tree as data. Each widget has a
// name, a kind, its anchor in its parent (an edge, a corner, the centre, or filling it), an
// offset and a size in reference pixels, palette colour names, texts, icons, a style and its
// initial visibility. Parsing checks everything a build relies on, so a bad file fails at start
// with the file, the path in it and what is wrong, never half way through a scene.
#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui.h"
#include "scenes/data_node.h"

namespace dr {

struct WidgetKind;

struct WidgetDef {
  std::string name;
  const WidgetKind* kind = nullptr;
  bool visible = true;
  // Placement, as on Widget.
  glm::vec2 anchor{0.0f};
  glm::vec2 offset{0.0f};
  glm::vec2 size{0.0f};
  glm::bvec2 fill{false};
  glm::vec4 color{1.0f};
  // What the kinds read; each kind takes only its own fields.
  std::string text;
  std::string mouseText;
  Icon icon = Icon::None;
  TextStyle style = TextStyle::Body;
  Align align = Align::Center;
  float rounding = 12.0f;
  bool hold = false;
  bool interactable = true;
  glm::vec2 range{0.0f, 1.0f};
  float value = 0.0f;
  bool wholeNumbers = false;
  std::string placeholder;
  int maxLength = 24;
  int sortOrder = 0;
  bool enabled = true;
  bool pointsFromLeft = false;  // a pointer standing left of its target
  std::vector<WidgetDef> children;
};

struct ScreenDef {
  std::string source;  // the file, for messages
  std::vector<WidgetDef> widgets;
};

// Throws DataFileError naming `sourceName`, the path in the file and the fault.
ScreenDef parseScreen(const std::string& text, const std::string& sourceName);
// The screen file `name` from the game's assets. Every shipped screen is read and parsed once,
// at the first ask, so a broken one stops the game then.
const ScreenDef& loadScreen(std::string_view name);
// Reads every screen file the game ships, so that a broken one stops the game at start.
void checkScreenFiles();

}  // namespace dr

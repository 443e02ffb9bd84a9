#pragma once
// Maps the widgets' reference pixels (a 1280x720 screen) to the window: one uniform scale that
// fits the reference screen inside the window, centred, with bars on the longer side.
#include <glm/glm.hpp>

namespace dr {

struct UiLayout {
  float scale = 1.0f;
  glm::vec2 offset{0.0f};  // window pixels of the reference screen's top-left corner

  static UiLayout fit(glm::vec2 windowSize);
  glm::vec2 toWindow(glm::vec2 ref) const { return offset + ref * scale; }
  glm::vec2 toReference(glm::vec2 window) const { return (window - offset) / scale; }
};

}  // namespace dr

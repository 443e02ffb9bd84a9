#pragma once
// Maps the widgets' reference pixels to the window: one uniform scale that fits the 1280x720
// reference screen inside the window, and the window as a screen in reference pixels, as wide
// or as tall as the window's shape makes it; the widgets' anchors spread them over it.
#include <glm/glm.hpp>

#include "engine/ui.h"

namespace dr {

struct UiLayout {
  float scale = 1.0f;
  glm::vec2 screen = kUiReference;

  static UiLayout fit(glm::vec2 windowSize);
  glm::vec2 toWindow(glm::vec2 ref) const { return ref * scale; }
  // The widget's rectangle in window pixels.
  WidgetRect place(const Widget& w) const {
    const WidgetRect r = w.screenRect(screen);
    return {toWindow(r.min), r.size * scale};
  }
};

}  // namespace dr

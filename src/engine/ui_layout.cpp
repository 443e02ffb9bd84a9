/*
 * Fits the reference screen into a window: 1920x1200 gives scale 1.5 and a 1280x800 screen, an
 * empty window the defaults.
 */
#include "engine/ui_layout.h"

#include <algorithm>

namespace dr {

UiLayout UiLayout::fit(glm::vec2 windowSize) {
  UiLayout l;
  if (windowSize.x <= 0.0f || windowSize.y <= 0.0f) return l;
  l.scale = std::min(windowSize.x / kUiReference.x, windowSize.y / kUiReference.y);
  l.screen = windowSize / l.scale;
  return l;
}

}  // namespace dr

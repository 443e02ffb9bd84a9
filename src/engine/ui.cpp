/*
 * Resolves widget rectangles from the outermost widget inwards and runs the callbacks bound to
 * widgets.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"

namespace dr {

WidgetRect Widget::screenRect(glm::vec2 screen) const {
  WidgetRect parent{{0.0f, 0.0f}, screen};
  glm::vec2 parentReference = kUiReference;
  // Ancestors without a widget are skipped; the nearest one with a widget counts.
  for (SceneObject* o = object().parent(); o; o = o->parent())
    if (auto* w = o->get<Widget>()) {
      parent = w->screenRect(screen);
      parentReference = w->size;
      break;
    }
  WidgetRect r;
  for (int a = 0; a < 2; ++a) {
    if (fill[a]) {
      r.min[a] = parent.min[a] + pos[a];
      // On a screen 1600 wide, a top-level size of 1240 becomes 1240 + 1600 - 1280 = 1560.
      r.size[a] = size[a] + parent.size[a] - parentReference[a];
    } else {
      r.min[a] = parent.min[a] + anchor[a] * (parent.size[a] - size[a]) + pos[a];
      r.size[a] = size[a];
    }
  }
  return r;
}

void Slider::setValue(float v) {
  v = std::clamp(v, minValue, maxValue);
  if (wholeNumbers) v = std::round(v);
  value = v;
  // Listeners run even when the value did not change.
  callAll(onValueChanged);
}

void callAll(const std::vector<Binding>& bindings) {
  for (auto& b : bindings) b.call();
}

}  // namespace dr

#include "engine/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"

namespace dr {

glm::vec2 Widget::screenPos() const {
  glm::vec2 p = pos;
  for (SceneObject* o = object().parent(); o; o = o->parent())
    if (auto* w = o->get<Widget>()) p += w->pos;
  return p;
}

void Slider::setValue(float v) {
  v = std::clamp(v, minValue, maxValue);
  if (wholeNumbers) v = std::round(v);
  value = v;
  callAll(onValueChanged);
}

void callAll(const std::vector<Binding>& bindings) {
  for (auto& b : bindings) b.call();
}

}  // namespace dr

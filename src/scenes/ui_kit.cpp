/*
 * Small makers that each create one named object under a parent, attach a single UI component and
 * copy the arguments into it. panel returns the object, so children can be hung beneath it, while
 * label and button return the component for further adjusting. A last helper picks the deployment
 * settings.
 */
#include "scenes/ui_kit.h"

#include "engine/scene.h"
#include "platform/deployment.h"
#include "scenes/game_services.h"

namespace dr {

SceneObject& panel(Scene& s, SceneObject* parent, std::string name, glm::vec2 pos, glm::vec2 size, glm::vec4 color,
                   Icon icon) {
  SceneObject& o = s.create(std::move(name), parent);
  auto& p = o.add<Panel>();
  p.pos = pos;
  p.size = size;
  p.color = color;
  p.icon = icon;
  return o;
}

TextLabel& label(Scene& s, SceneObject* parent, std::string name, glm::vec2 pos, glm::vec2 size, std::string text,
                 TextStyle style, glm::vec4 color, Icon icon, Align align) {
  SceneObject& o = s.create(std::move(name), parent);
  auto& l = o.add<TextLabel>();
  l.pos = pos;
  l.size = size;
  l.text = std::move(text);
  l.style = style;
  l.color = color;
  l.icon = icon;
  l.align = align;
  return l;
}

Button& button(Scene& s, SceneObject* parent, std::string name, glm::vec2 pos, glm::vec2 size, std::string text,
               Icon icon, glm::vec4 color, TextStyle style) {
  SceneObject& o = s.create(std::move(name), parent);
  auto& b = o.add<Button>();
  b.pos = pos;
  b.size = size;
  b.label = std::move(text);
  b.icon = icon;
  b.color = color;
  b.style = style;
  return b;
}

const Deployment& deploymentOf(const GameServices& services) {
  // Static, so the returned reference outlives the call. It is built on the first call even if the
  // services carry their own deployment.
  static const Deployment builtIn = defaultDeployment();
  return services.deployment ? *services.deployment : builtIn;
}

}  // namespace dr

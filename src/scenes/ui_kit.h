#pragma once
// The building blocks the three scenes lay their screens out with: one palette (dusk blue
// cards, dust orange for actions) and small makers of panels, labels and buttons in reference
// pixels of the 1280x720 screen.
#include <glm/glm.hpp>

#include <string>

#include "engine/ui.h"

namespace dr {

class Scene;
class SceneObject;
struct Deployment;
struct GameServices;

namespace palette {
inline constexpr glm::vec4 clear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr glm::vec4 backdrop{0.05f, 0.06f, 0.09f, 1.0f};
inline constexpr glm::vec4 bar{0.07f, 0.08f, 0.12f, 0.90f};
inline constexpr glm::vec4 card{0.12f, 0.14f, 0.20f, 0.96f};
inline constexpr glm::vec4 row{0.17f, 0.20f, 0.27f, 1.0f};
inline constexpr glm::vec4 button{0.20f, 0.24f, 0.33f, 1.0f};
inline constexpr glm::vec4 action{0.96f, 0.55f, 0.14f, 1.0f};
inline constexpr glm::vec4 teal{0.18f, 0.72f, 0.68f, 1.0f};
inline constexpr glm::vec4 good{0.30f, 0.78f, 0.36f, 1.0f};
inline constexpr glm::vec4 bad{0.86f, 0.27f, 0.21f, 1.0f};
inline constexpr glm::vec4 text{0.97f, 0.95f, 0.90f, 1.0f};
inline constexpr glm::vec4 muted{0.62f, 0.65f, 0.72f, 1.0f};
inline constexpr glm::vec4 pointer{1.0f, 0.86f, 0.20f, 1.0f};
inline constexpr glm::vec4 ink{0.10f, 0.10f, 0.14f, 1.0f};
}  // namespace palette

SceneObject& panel(Scene& s, SceneObject* parent, std::string name, glm::vec2 pos, glm::vec2 size, glm::vec4 color,
                   Icon icon = Icon::None);

TextLabel& label(Scene& s, SceneObject* parent, std::string name, glm::vec2 pos, glm::vec2 size, std::string text,
                 TextStyle style = TextStyle::Body, glm::vec4 color = palette::text, Icon icon = Icon::None,
                 Align align = Align::Center);

Button& button(Scene& s, SceneObject* parent, std::string name, glm::vec2 pos, glm::vec2 size, std::string text,
               Icon icon = Icon::None, glm::vec4 color = palette::button, TextStyle style = TextStyle::Body);

// The deployment's settings, or the built-in ones when a scene is built without them (tests).
const Deployment& deploymentOf(const GameServices& services);

}  // namespace dr

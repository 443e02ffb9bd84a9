#pragma once
// UI widget models. They are plain components holding the state the game reads and writes;
// the view draws them and queues clicks on the engine (Engine::queuePointer), exactly as
// headless scripts do.
// Layout is in reference pixels of a 1280x720 screen; the view scales it to the window, and a
// window of another shape is a wider or taller screen that the widgets' anchors spread over.
#include <glm/glm.hpp>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"

namespace dr {

inline constexpr glm::vec2 kUiReference{1280.0f, 720.0f};

enum class Icon { None, Coin, Lock, Trophy, Flag, Clock, Stopwatch, Versus, Skull, Music, Sound, Gear, Car, Play, Pause, Back, Star,
                  // The four control schemes.
                  Pad, Tilt, Wheel, Stick };

// A canvas groups widgets; while it is disabled nothing below it is drawn.
class Canvas : public Component {
public:
  int sortOrder = 0;
};

struct WidgetRect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};
};

// Where a widget sits in its parent widget's rectangle (the screen for a top-level one), per
// axis: `anchor` 0 pins its near edge (left, top) to the parent's, 1 its far edge to the
// parent's, 0.5 its centre to the parent's centre, and `pos` moves it from there. An axis in
// `fill` starts `pos` in from the parent's near edge and grows with the parent: `size` is its
// length while the parent has its own reference length (1280x720 for the screen).
class Widget : public Component {
public:
  glm::vec2 pos{0.0f};
  glm::vec2 size{100.0f, 40.0f};
  glm::vec2 anchor{0.0f};
  glm::bvec2 fill{false};
  glm::vec4 color{1.0f};
  // Reference pixels on a screen `screen` large (kUiReference, or wider or taller).
  WidgetRect screenRect(glm::vec2 screen) const;
};

class Panel : public Widget {
public:
  Icon icon = Icon::None;
  float rounding = 12.0f;
};

enum class TextStyle { Body, Small, Title, Huge };
enum class Align { Left, Center, Right };

class TextLabel : public Widget {
public:
  std::string text;
  // Said instead of `text` while the player's last input was a mouse, when not empty.
  std::string mouseText;
  TextStyle style = TextStyle::Body;
  Align align = Align::Center;
  Icon icon = Icon::None;
};

// A bar filled to `fraction` (0 empty, 1 full) of its length in its colour: speed, nitro.
class Gauge : public Widget {
public:
  float fraction = 0.0f;
};

// The route seen from above, with a dot per racer. Points are fractions of the widget's
// rectangle, (0, 0) its top-left corner; the route is a closed line through `route`.
class Minimap : public Widget {
public:
  static constexpr std::size_t kDots = 5;  // the player first, then the four opponents
  std::vector<glm::vec2> route;
  std::array<glm::vec2, kDots> dots{};
  std::array<glm::vec4, kDots> dotColors{};
  std::array<bool, kDots> dotShown{};
};

struct Binding {
  std::string name;  // "Pause.PauseBtn", shown by --list-objects
  std::function<void()> call;
};

class Button : public Widget {
public:
  std::string label;
  bool interactable = true;
  Icon icon = Icon::None;
  TextStyle style = TextStyle::Body;
  std::vector<Binding> onClick;
  // For hold controls (pedals, look back): press and release.
  std::vector<Binding> onDown;
  std::vector<Binding> onUp;
  // A hold control (pedal, steering button): the view keeps `held` up to date while a pointer
  // rests on it. Buttons with press or release bindings are hold controls too.
  bool holdable = false;
  bool held = false;  // set by the view while a pointer holds it

  Button& bind(std::string name, std::function<void()> fn) {
    onClick.push_back({std::move(name), std::move(fn)});
    return *this;
  }
};

class Slider : public Widget {
public:
  float value = 0.0f;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  std::vector<Binding> onValueChanged;
  void setValue(float v);  // clamps to the range, then notifies
};

class TextField : public Widget {
public:
  std::string text;
  std::string placeholder;
  std::size_t maxLength = 24;
  std::vector<Binding> onEndEdit;
};

void callAll(const std::vector<Binding>& bindings);

}  // namespace dr

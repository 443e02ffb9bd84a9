/*
 * Turns a widget definition into engine components. A constant table pairs each kind name with the
 * fields it reads, its default colour and its maker function; callers look a kind up by name and
 * call its make on the object to fill. Makers of rectangular kinds go through one template that
 * copies the shared frame, then add their own fields. The pointer kind also builds child objects.
 */
#include "scenes/screens/widget_kinds.h"

#include <array>

#include "engine/scene.h"
#include "engine/ui.h"
#include "scenes/screens/palette.h"
#include "scenes/screens/screen_file.h"

namespace dr {
namespace {

// Returns the new component so that a maker can add its own fields or override the shared ones, as
// makePointer does with the colour.
template <class W> W& placed(SceneObject& o, const WidgetDef& s) {
  auto& w = o.add<W>();
  w.pos = s.offset;
  w.size = s.size;
  w.anchor = s.anchor;
  w.fill = s.fill;
  w.color = s.color;
  return w;
}

void makeCanvas(Scene&, SceneObject& o, const WidgetDef& s) {
  auto& c = o.add<Canvas>();
  c.sortOrder = s.sortOrder;
  c.enabled = s.enabled;
}

// Adds no component, but the table still needs a function here so that make can be called for
// every kind.
void makeGroup(Scene&, SceneObject&, const WidgetDef&) {}

void makePanel(Scene&, SceneObject& o, const WidgetDef& s) {
  auto& p = placed<Panel>(o, s);
  p.icon = s.icon;
  p.rounding = s.rounding;
}

void makeLabel(Scene&, SceneObject& o, const WidgetDef& s) {
  auto& l = placed<TextLabel>(o, s);
  l.text = s.text;
  l.icon = s.icon;
  l.style = s.style;
  l.align = s.align;
}

void makeButton(Scene&, SceneObject& o, const WidgetDef& s) {
  auto& b = placed<Button>(o, s);
  b.label = s.text;
  b.icon = s.icon;
  b.style = s.style;
  b.holdable = s.hold;
  b.interactable = s.interactable;
}

void makeSlider(Scene&, SceneObject& o, const WidgetDef& s) {
  auto& sl = placed<Slider>(o, s);
  sl.minValue = s.range.x;
  sl.maxValue = s.range.y;
  sl.value = s.value;
  sl.wholeNumbers = s.wholeNumbers;
}

void makeField(Scene&, SceneObject& o, const WidgetDef& s) {
  auto& f = placed<TextField>(o, s);
  f.placeholder = s.placeholder;
  f.maxLength = static_cast<std::size_t>(s.maxLength);
}

void makeGauge(Scene&, SceneObject& o, const WidgetDef& s) { placed<Gauge>(o, s).fraction = s.value; }

void makeMinimap(Scene&, SceneObject& o, const WidgetDef& s) { placed<Minimap>(o, s); }

// A first-run pointer: a round tag with its text and an arrow touching the control it guides
// to. The file gives only the target; parsing has placed the frame beside it.
void makePointer(Scene& scene, SceneObject& o, const WidgetDef& s) {
  // Tag and arrow share the frame's width: a frame 204 wide leaves 204 - 44 = 160 for the tag.
  const glm::vec2 tag{s.size.x - kPointerArrow, s.size.y};
  auto& frame = placed<Panel>(o, s);
  // Replaces the colour copied by placed, so only the children show. The palette has to keep the
  // names used here, as the lookups are dereferenced directly.
  frame.color = *paletteColor("clear");
  SceneObject& tagObj = scene.create(o.name() + "Tag", &o);
  auto& t = tagObj.add<Panel>();
  // With pointsFromLeft the tag starts at 0 and the arrow follows at tag.x; otherwise the arrow
  // takes the first 44 pixels.
  t.pos = {s.pointsFromLeft ? 0.0f : kPointerArrow, 0.0f};
  t.size = tag;
  t.color = *paletteColor("pointer");
  // Half the height rounds the ends fully: 26 for a tag 52 high.
  t.rounding = tag.y * 0.5f;
  auto& text = scene.create(o.name() + "Txt", &tagObj).add<TextLabel>();
  text.pos = {12.0f, 0.0f};
  text.size = {tag.x - 24.0f, tag.y};
  text.text = s.text;
  text.mouseText = s.mouseText;
  text.color = *paletteColor("ink");
  auto& arrow = scene.create(o.name() + "Arrow", &o).add<TextLabel>();
  arrow.pos = {s.pointsFromLeft ? tag.x : 0.0f, 0.0f};
  arrow.size = {kPointerArrow, tag.y};
  arrow.style = TextStyle::Title;
  arrow.color = *paletteColor("pointer");
  arrow.icon = s.pointsFromLeft ? Icon::Play : Icon::Back;
}

// A pointer is not marked as placed although its maker copies a rectangle, because its file entry
// names a target and side instead.
constexpr std::array<WidgetKind, 10> kKinds{{
    {"canvas", false, "sortOrder enabled", "", makeCanvas},
    {"group", false, "", "", makeGroup},
    {"panel", true, "icon rounding", "", makePanel},
    {"label", true, "text icon style align", "text", makeLabel},
    {"button", true, "text icon style hold interactable", "button", makeButton},
    {"slider", true, "range value wholeNumbers", "", makeSlider},
    {"field", true, "placeholder maxLength", "", makeField},
    {"pointer", false, "target side text mouseText", "", makePointer},
    {"gauge", true, "value", "", makeGauge},
    {"minimap", true, "", "", makeMinimap},
}};

}  // namespace

// The result points into the constant table, so it stays valid; an unknown name gives nullptr.
const WidgetKind* findWidgetKind(std::string_view name) {
  for (const WidgetKind& k : kKinds)
    if (k.name == name) return &k;
  return nullptr;
}

const std::string& widgetKindNames() {
  static const std::string names = [] {
    std::string out;
    for (const WidgetKind& k : kKinds) out += (out.empty() ? "" : ", ") + std::string(k.name);
    return out;
  }();
  return names;
}

}  // namespace dr

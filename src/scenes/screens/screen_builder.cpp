/*
 * Walks a parsed screen depth first, creates an object for each widget, lets the widget's kind set
 * it up, and records it in one flat list that name lookups search.
 */
#include "scenes/screens/screen_builder.h"

#include "engine/scene.h"
#include "scenes/screens/widget_kinds.h"

namespace dr {
namespace {

void build(Scene& scene, const WidgetDef& w, SceneObject* parent, BuiltScreen& out) {
  SceneObject& o = scene.create(w.name, parent);
  w.kind->make(scene, o, w);
  // Hidden only after its kind has set it up; its children are still built and stay reachable by
  // name.
  if (!w.visible) o.setActive(false);
  out.add(o);
  for (const WidgetDef& c : w.children) build(scene, c, &o, out);
}

}  // namespace

SceneObject& BuiltScreen::object(std::string_view name) const {
  SceneObject* found = nullptr;
  for (SceneObject* o : objects_)
    if (o->name() == name) {
      // The parser refuses duplicates only among siblings, so the same name in two branches ends
      // up here.
      if (found) fail(name, "names more than one object");
      found = o;
    }
  if (!found) fail(name, "is not in the file");
  return *found;
}

void BuiltScreen::fail(std::string_view name, const std::string& what) const {
  throw DataFileError(source_ + ": \"" + std::string(name) + "\" " + what);
}

BuiltScreen buildScreen(Scene& scene, const ScreenDef& def, SceneObject* parent) {
  BuiltScreen out(def.source);
  for (const WidgetDef& w : def.widgets) build(scene, w, parent, out);
  return out;
}

}  // namespace dr

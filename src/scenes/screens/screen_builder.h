#pragma once
// Turns a screen file into scene objects through the widget kinds' table, and hands the scene's
// wiring the objects it names.
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "scenes/screens/screen_file.h"

namespace dr {

class Scene;

class BuiltScreen {
public:
  explicit BuiltScreen(std::string source) : source_(std::move(source)) {}

  // The one object of the screen with this name; DataFileError naming the file when the screen
  // has none or several, so a file that lost what the wiring needs fails when its scene is built.
  SceneObject& object(std::string_view name) const;
  template <class T> T& get(std::string_view name) const {
    SceneObject& o = object(name);
    T* c = o.get<T>();
    if (!c) fail(name, "is not the kind the scene needs");
    return *c;
  }

  void add(SceneObject& o) { objects_.push_back(&o); }

private:
  [[noreturn]] void fail(std::string_view name, const std::string& what) const;

  std::string source_;
  std::vector<SceneObject*> objects_;
};

// Makes the screen's widgets under `parent` (at the top level when null), in file order.
BuiltScreen buildScreen(Scene& scene, const ScreenDef& def, SceneObject* parent = nullptr);

}  // namespace dr

#pragma once
// A race scene holding only the worlds and routes, built as the race scene builds them.
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "engine/scene.h"
#include "scenes/world/race_world.h"
#include "state/level_table.h"

namespace dr::test {

struct WorldScene {
  Engine engine;
  std::unique_ptr<Scene> scene = std::make_unique<Scene>(engine, "Race");
  WorldObjects world = buildRaceWorld(*scene);
  WorldScene() { scene->awakeAll(); }
};

// Every component on the object and below it.
template <class F> void forEachComponent(SceneObject& o, F&& f) {
  for (auto& c : o.components()) f(*c);
  for (auto* child : o.children()) forEachComponent(*child, f);
}

}  // namespace dr::test

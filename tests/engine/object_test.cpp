// World poses are kept between asks: every change above an object, or of its own local pose,
// must reach it, whichever object is asked first.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <functional>

#include "engine/engine.h"
#include "engine/object.h"

namespace dr {
namespace {

glm::mat4 localMatrix(const SceneObject& o) {
  return glm::translate(glm::mat4(1.0f), o.localPosition) * glm::mat4_cast(o.localRotation) *
         glm::scale(glm::mat4(1.0f), o.localScale);
}

// The world matrix as the chain of local ones, made afresh.
glm::mat4 uncachedWorld(const SceneObject& o) {
  return o.parent() ? uncachedWorld(*o.parent()) * localMatrix(o) : localMatrix(o);
}

TEST(WorldPose, FollowsEveryChangeAboveTheObjectAndOfItsOwn) {
  Engine engine;
  engine.registerScene("T", [](Scene& s) {
    auto& root = s.create("Root");
    auto& mid = s.create("Mid", &root);
    s.create("Leaf", &mid).localPosition = {1.0f, 2.0f, 3.0f};
    s.create("Other").localPosition = {-5.0f, 0.0f, 7.0f};
  });
  engine.loadSceneNow("T");
  Scene& s = *engine.scene();
  SceneObject& leaf = *s.find("Leaf");
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"its own position", [&] { leaf.localPosition.x = 4.0f; }},
      {"its own rotation", [&] { leaf.localRotation = glm::angleAxis(0.5f, glm::vec3(0, 1, 0)); }},
      {"its parent moved", [&] { s.find("Mid")->localPosition = {0.0f, 10.0f, 0.0f}; }},
      {"its grandparent turned", [&] { s.find("Root")->localRotation = glm::angleAxis(1.2f, glm::vec3(1, 0, 0)); }},
      {"its grandparent scaled", [&] { s.find("Root")->localScale = {2.0f, 1.0f, 0.5f}; }},
      {"a zero's sign", [&] { s.find("Mid")->localPosition.x = -0.0f; }},
      {"moved to another parent", [&] { leaf.setParent(s.find("Other")); }},
      {"its new parent moved", [&] { s.find("Other")->localPosition.z = -3.0f; }},
      {"its world position set", [&] { leaf.setPosition({8.0f, 1.0f, -2.0f}); }},
  };
  for (const auto& c : cases) {
    // Asked before, so that a kept pose is there to go stale; the parent is asked first.
    (void)leaf.parent()->position();
    (void)leaf.position();
    c.change();
    if (leaf.parent()) (void)leaf.parent()->rotation();
    const glm::mat4 expected = uncachedWorld(leaf);
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 3; ++row)
        EXPECT_NEAR(leaf.worldMatrix()[col][row], expected[col][row], 1e-5f) << c.what;
  }
  EXPECT_NEAR(glm::distance(leaf.position(), glm::vec3(8.0f, 1.0f, -2.0f)), 0.0f, 1e-5f);
}

struct Listener {
  virtual ~Listener() = default;
};
struct Plain : Component {};
struct Listening : Component, Listener {};

// Component lookups are remembered: each add must be seen by the next lookup, the answer
// "none" included, and a lookup by a second base must find the object, not its first base.
TEST(ComponentLookup, SeesEveryAddEvenAfterAnsweringNone) {
  Engine engine;
  engine.registerScene("T", [](Scene& s) { s.create("Racer").add<Plain>(); });
  engine.loadSceneNow("T");
  SceneObject& racer = *engine.scene()->find("Racer");
  ASSERT_NE(racer.get<Plain>(), nullptr);
  EXPECT_EQ(racer.get<Listener>(), nullptr);
  EXPECT_EQ(racer.get<Listening>(), nullptr);
  auto& added = racer.add<Listening>();
  EXPECT_EQ(racer.get<Listener>(), static_cast<Listener*>(&added));
  EXPECT_EQ(racer.get<Listening>(), &added);
  EXPECT_EQ(racer.get<Component>(), racer.get<Plain>()) << "the first one that fits";
}

}  // namespace
}  // namespace dr

// The quad picked on the garage's turntable is the quad the player races, in the same paint with
// the same rider, and no opponent on the grid looks like it: played through the real Menu and
// Race scenes, once for each of the five vehicles.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/service_set.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/render.h"
#include "race/driven_vehicle.h"
#include "scenes/scene_registry.h"
#include "state/keys.h"

namespace dr {
namespace {

struct Look {
  std::string material;
  glm::vec4 paint{0.0f}, suit{0.0f};  // suit stays 0 for a quad without a rider
  bool operator==(const Look&) const = default;
};

void PrintTo(const Look& l, std::ostream* os) {
  *os << l.material << fmt::format(" paint ({:.2f}, {:.2f}, {:.2f}) suit ({:.2f}, {:.2f}, {:.2f})", l.paint.r,
                                   l.paint.g, l.paint.b, l.suit.r, l.suit.g, l.suit.b);
}

// A quad's body and its rider as the renderer is asked to draw them.
Look lookOf(const SceneObject& quad) {
  Look l;
  if (const Renderer* body = quad.get<Renderer>(); body && !body->materials.empty()) {
    l.material = body->materials.front().name;
    l.paint = body->materials.front().color;
  }
  if (const SceneObject* rider = quad.findChild("Rider"))
    if (const Renderer* suit = rider->get<Renderer>(); suit && !suit->materials.empty())
      l.suit = suit->materials.front().color;
  return l;
}

class GarageRaceLook : public ::testing::TestWithParam<int> {
protected:
  GarageRaceLook() : services(engine, offline()) {
    registerGameScenes(engine, services.services());
    engine.prefs().setInt(keys::onlyone, 2);
    engine.prefs().setInt(keys::gameplaystart, 1);
    for (std::string_view owned : {keys::quad2, keys::quad3, keys::quad4, keys::quad5}) engine.prefs().setInt(owned, 1);
  }
  static ServiceSetOptions offline() {
    ServiceSetOptions o;
    o.offline = true;
    return o;
  }
  void click(const char* name) {
    SceneObject* o = engine.scene()->find(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(engine.click(*o)) << name;
    engine.runFrame(1.0f / 60.0f);
  }

  Engine engine;
  ServiceSet services;
};

TEST_P(GarageRaceLook, TheRacedQuadLooksAsTheGarageShowedIt) {
  const int vehicle = GetParam();
  engine.loadSceneNow("Menu");
  engine.runFrame(1.0f / 60.0f);
  click("OpenGarage");
  for (int i = 0; i < vehicle; ++i) click("NextQuad");
  const SceneObject* onShow = nullptr;
  for (int i = 0; i < 5; ++i)
    if (SceneObject* q = engine.scene()->find("GarageStand/Quad" + std::to_string(i)); q->activeInHierarchy())
      onShow = q;
  ASSERT_NE(onShow, nullptr);
  ASSERT_EQ(onShow->name(), "Quad" + std::to_string(vehicle));
  const Look garage = lookOf(*onShow);
  click("SelectBtn");
  click("CloseGarage");
  click("OpenLevelScr");
  click("Level1");
  click("loadScene");
  ASSERT_EQ(engine.sceneName(), "Race");

  const SceneObject* raced = engine.scene()->findObjectOfType<DrivenVehicle>()->driven();
  ASSERT_NE(raced, nullptr);
  const Look race = lookOf(*raced);
  EXPECT_EQ(race, garage);

  // Every opponent on the grid wears another colour, plainly apart from the player's.
  int opponents = 0;
  for (const char* tag : {"AI1", "AI2", "AI3", "AI4"})
    if (const SceneObject* o = engine.scene()->findWithTag(tag)) {
      ++opponents;
      const Look rival = lookOf(*o);
      EXPECT_NE(rival.material, race.material) << tag;
      EXPECT_GT(glm::length(glm::vec3(rival.paint) - glm::vec3(race.paint)), 0.3f) << tag;
    }
  EXPECT_EQ(opponents, 4);
}

INSTANTIATE_TEST_SUITE_P(EachVehicle, GarageRaceLook, ::testing::Range(0, 5),
                         [](const auto& info) { return "Vehicle" + std::to_string(info.param); });

}  // namespace
}  // namespace dr

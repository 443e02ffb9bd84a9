/*
 * Checks that a marker places its opponent during the load and that a coin disappears when an
 * opponent leaves it. OpponentScene loads the scene in its constructor, so a test finds the
 * opponent already placed without running a frame.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "opponents/kadrel_ai.h"
#include "opponents/spawn_ai.h"
#include "vehicle/ai_driver.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/waypoint_container.h"

namespace dr {
namespace {

struct OpponentScene {
  Engine engine;
  SceneObject* opponent = nullptr;
  SceneObject* marker = nullptr;
  SceneObject* coin = nullptr;
  AiDriver* driver = nullptr;
  Kadrel_AI* tracker = nullptr;

  OpponentScene() {
    engine.registerScene("Race", [this](Scene& s) {
      SceneObject& route = s.create("Waypoints");
      auto& wc = route.add<WaypointContainer>();
      for (int k = 0; k < 10; ++k) {
        SceneObject& wp = s.create("Waypoint" + std::to_string(k), &route);
        // Waypoint 7 lies at z = 210, far from the marker at z = -12, so a driver starting there
        // has taken the number from the marker and not from the distance.
        wp.localPosition = {0.0f, 0.0f, 30.0f * static_cast<float>(k)};
        wc.waypoints.push_back(&wp);
      }
      opponent = &s.create("OppQuad1");
      opponent->tag = "AI1";
      opponent->add<VehicleController>();
      driver = &opponent->add<AiDriver>();
      tracker = &opponent->add<Kadrel_AI>();
      marker = &s.create("AIMarker1");
      marker->localPosition = {4.0f, 1.0f, -12.0f};
      marker->localRotation = glm::angleAxis(glm::radians(-30.0f), glm::vec3(0, 1, 0));
      auto& spawn = marker->add<SpawnAI>();
      spawn.Vehicle = opponent;
      spawn.CurrentWayPointNumber = 7;
      coin = &s.create("Coin");
      coin->tag = "coin";
    });
    engine.loadSceneNow("Race");
  }
};

TEST(SpawnAI, PlacesTheOpponentAndSetsItsDriversFirstWaypoint) {
  OpponentScene t;
  EXPECT_EQ(t.opponent->position(), t.marker->position());
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
  EXPECT_NEAR(std::abs(glm::dot(t.opponent->rotation(), t.marker->rotation())), 1.0f, 1e-6f);
  EXPECT_EQ(t.driver->currentWaypoint, 7);
  EXPECT_EQ(t.tracker->currentWaypoint, 0) << "the tracker keeps its own start";
}

TEST(AiDriverCoins, ACoinGoesWhenTheOpponentLeavesIt) {
  OpponentScene t;
  // One frame lets the objects start up before trigger events reach them.
  t.engine.runFrame(1.0f / 60.0f);
  // The events are sent by hand, so coin and opponent need no colliders and need not touch.
  t.engine.scene()->sendTriggerEnter(*t.coin, *t.opponent);
  EXPECT_TRUE(t.coin->activeSelf()) << "still inside: the coin stays";
  t.engine.scene()->sendTriggerExit(*t.coin, *t.opponent);
  EXPECT_FALSE(t.coin->activeSelf());
}

}  // namespace
}  // namespace dr

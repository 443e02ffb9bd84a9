#include "opponents/spawn_ai.h"

#include "engine/object.h"
#include "vehicle/ai_driver.h"
#include "vehicle/vehicle_controller.h"

namespace dr {

void SpawnAI::awake() {
  if (!Vehicle) return;
  Vehicle->setPosition(object().position());
  Vehicle->setRotation(object().rotation());
  // An opponent already on the track has a body of its own to move along.
  if (auto* vc = Vehicle->get<VehicleController>(); vc && vc->awoken())
    vc->teleport(object().position(), object().rotation());
  if (auto* driver = Vehicle->get<AiDriver>()) driver->currentWaypoint = CurrentWayPointNumber;
}

}  // namespace dr

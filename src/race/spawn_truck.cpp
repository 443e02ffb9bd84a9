#include "race/spawn_truck.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "state/keys.h"
#include "vehicle/vehicle_controller.h"

namespace dr {

void SpawnTruck::awake() {
  int32_t i = engine().prefs().getInt(keys::player);
  // The garage writes only indices it offers, so any other value comes from a damaged store;
  // the race still needs a vehicle.
  if (i < 0 || static_cast<std::size_t>(i) >= Truck.size()) {
    Log::error("saved game: \"player\" is {}, which names no vehicle; driving vehicle 0", i);
    i = 0;
  }
  if (Truck.empty() || !Truck[static_cast<std::size_t>(i)]) return;
  SceneObject& vehicle = *Truck[static_cast<std::size_t>(i)];
  vehicle.setActive(true);
  vehicle.setPosition(object().position());
  vehicle.setRotation(object().rotation());
  // Showing the vehicle woke its body where the vehicle stood; bring the body along.
  if (auto* vc = vehicle.get<VehicleController>(); vc && vc->awoken())
    vc->teleport(object().position(), object().rotation());
}

}  // namespace dr

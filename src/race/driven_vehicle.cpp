/*
 * Picks the first active vehicle in list order, reports it through onDriven, sets the camera on it
 * and schedules Release, which hands over control after releaseS.
 */
#include "race/driven_vehicle.h"

#include "engine/object.h"
#include "vehicle/ai_driver.h"
#include "vehicle/chase_camera.h"
#include "vehicle/vehicle_controller.h"

namespace dr {

namespace {
constexpr NamedOperation kOperations[] = {{"Release", &op<DrivenVehicle, &DrivenVehicle::Release>}};
}  // namespace

std::span<const NamedOperation> DrivenVehicle::operations() const { return kOperations; }

void DrivenVehicle::awake() {
  for (SceneObject* v : vehicles)
    if (v && v->activeInHierarchy()) {
      driven_ = v;
      break;
    }
  if (driven_) {
    if (onDriven) onDriven(*driven_);
    if (camera) {
      // With distanceM 6 and heightM 2, a vehicle at the origin facing +z puts the camera at (0,
      // 2, -6).
      camera->target = driven_;
      // Start behind the vehicle rather than swing in from wherever the camera was made.
      camera->object().setPosition(driven_->position() - driven_->forward() * camera->distanceM +
                                   glm::vec3(0.0f, camera->heightM, 0.0f));
      camera->object().setRotation(driven_->rotation());
    }
  }
  invoke("Release", releaseS);
}

void DrivenVehicle::Release() {
  // Release is scheduled even when awake found no vehicle.
  if (!driven_) return;
  if (auto* vc = driven_->get<VehicleController>()) vc->canControl = true;
  if (autopilot)
    if (auto* driver = driven_->get<AiDriver>()) driver->enabled = true;
}

}  // namespace dr

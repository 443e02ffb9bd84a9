#include "race/speed_gauges.h"

#include <algorithm>
#include <cmath>

#include "engine/label_text.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "race/driven_vehicle.h"
#include "vehicle/vehicle_controller.h"

namespace dr {

void SpeedGauges::start() {
  // The spawn has shown the chosen vehicle by now; it stays the driven one for the race.
  if (driven && driven->driven()) vehicle_ = driven->driven()->get<VehicleController>();
}

void SpeedGauges::lateUpdate() {
  if (!vehicle_) return;
  const VehicleTuning& t = vehicle_->tuning;
  const float kmh = vehicle_->groundSpeedKmh();
  setLabelNumber(speedText, static_cast<int32_t>(std::lround(kmh)));
  if (speedBar) speedBar->fraction = t.maxSpeedKmh > 0.0f ? std::clamp(kmh / t.maxSpeedKmh, 0.0f, 1.0f) : 0.0f;
  if (nitroBar)
    nitroBar->fraction = t.nitroEnabled && t.nitroReserveMax > 0.0f
                             ? std::clamp(vehicle_->nitroReserve / t.nitroReserveMax, 0.0f, 1.0f)
                             : 0.0f;
}

}  // namespace dr

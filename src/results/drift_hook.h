#pragma once
// The drift counter: on the race's skid-mark manager, it counts every skid-mark segment any
// vehicle lays and writes the count into "skid" for the statistics screen. A race without a
// segment leaves the last race's count in the store.
#include <cstdint>

#include "vehicle/vehicle_events.h"

namespace dr {

class DriftHook : public SkidSegmentListener {
public:
  int32_t i = 0;  // segments laid in this race

  void skidSegmentAdded(SkidmarkManager& manager) override;
};

}  // namespace dr

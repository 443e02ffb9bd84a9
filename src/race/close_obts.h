#pragma once
// Hides its own object a few seconds after the object's first frame (the start lights).
#include <cstdint>

#include "engine/component.h"

namespace dr {

class CloseObts : public Component {
public:
  int32_t time = 4;  // seconds

  void start() override;
  void func();

  std::span<const NamedOperation> operations() const override;
};

}  // namespace dr

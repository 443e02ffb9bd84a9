#include "view/quality.h"

#include <algorithm>

namespace dr {

QualitySettings qualitySettings(int level) {
  static constexpr QualitySettings kLevels[] = {
      {0.50f, 160.0f, ShadowKind::None, 0, 0, 4},
      {0.70f, 250.0f, ShadowKind::Blob, 0, 0, 6},
      {0.85f, 380.0f, ShadowKind::Blob, 0, 0, 8},
      {1.00f, 600.0f, ShadowKind::Map, 1024, 2, 12},
      {1.00f, 900.0f, ShadowKind::Map, 2048, 4, 16},
  };
  return kLevels[std::clamp(level, 0, 4)];
}

}  // namespace dr

/*
 * Turns a quality level into its row of a fixed table.
 */
#include "view/quality.h"

#include <algorithm>

namespace dr {

QualitySettings qualitySettings(int level) {
  // Rows follow the struct's member order, and a row that stops early keeps its defaults: level 2
  // leaves groundDetailM at 0.
  static constexpr QualitySettings kLevels[] = {
      {0.50f, 150.0f, ShadowKind::None, 0, false, 3, 1, false, 0, 60.0f},
      {0.70f, 230.0f, ShadowKind::Blob, 0, false, 4, 2, false, 0, 60.0f},
      {0.85f, 330.0f, ShadowKind::Blob, 0, false, 6, 3, false},
      {1.00f, 500.0f, ShadowKind::Map, 1024, true, 8, 4, true, 15000, 90.0f, 25.0f},
      {1.00f, 800.0f, ShadowKind::Map, 1536, true, 12, 4, true, 15000, 120.0f, 35.0f},
  };
  return kLevels[std::clamp(level, 0, 4)];
}

}  // namespace dr

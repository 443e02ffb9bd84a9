#pragma once
// Additive light over the scene: lamp halos and lit windows' glow at night, nitro flames always.
#include <glm/glm.hpp>

#include <vector>

#include "view/render/surface_programs.h"

namespace dr {

void drawGlows(const std::vector<DrawItem>& glows, bool night, const std::vector<glm::mat4>& flames,
               const GpuMesh& flame, SurfacePassContext& c);

}  // namespace dr

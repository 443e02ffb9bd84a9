#pragma once
// Ground decals over the lit scene: skid marks and the contact blobs under vehicles, blended,
// pulled towards the camera in depth so they win over the ground they lie on.
#include <glm/glm.hpp>

#include <vector>

#include "view/quality.h"
#include "view/render/surface_programs.h"

namespace dr {

class SkidMarks;

void drawGroundDecals(const SkidMarks& skids, const std::vector<glm::mat4>& blobs, const GpuMesh& blob,
                      ShadowKind shadows, SurfacePassContext& c);

}  // namespace dr

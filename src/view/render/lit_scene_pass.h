#pragma once
// The opaque scene, lit by the sun, the sky's ambient and the street lights, shadowed through
// the map when there is one.
#include <vector>

#include "view/render/surface_programs.h"

namespace dr {

// The state the lit pass draws in: opaque, depth tested and written, `shadowMap` on unit 1.
void beginLitScene(GLuint shadowMap);

// Near props first and the ground last, so the software rasteriser's early depth test throws
// away the ground hidden under them; the ground in the reverse of the scene's order, so the roads
// go before the terrain they lie on (the scene makes the terrain first).
void sortForDrawing(std::vector<DrawItem>& opaque, const glm::vec3& camPos);

// Sorts `opaque` into drawing order and draws it into the bound target; `shadowMap` 0 draws
// without the sun's map, which `lightViewProj` looks up otherwise.
void drawLitScene(std::vector<DrawItem>& opaque, GLuint shadowMap, const glm::mat4& lightViewProj,
                  SurfacePassContext& c);

}  // namespace dr

/*
 * Adds speed times frame time to the offset on each late update, then writes it to the first
 * material only.
 */
#include "race/animationtexture.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/render.h"

namespace dr {

void Animationtexture::lateUpdate() {
  uvOffset += Animationspeed * engine().deltaTime();
  auto* r = object().get<Renderer>();
  if (r && r->enabled && !r->materials.empty()) r->materials.front().setTextureOffset("_MainTex", uvOffset);
}

}  // namespace dr

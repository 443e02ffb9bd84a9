// The UI's vertices come in window pixels, y down, as ImGui lays them out. Everything lies at
// w = 1, where interpolating without perspective is the same and costs a software rasteriser
// less; ES has no such qualifier.
#ifdef GL_ES
#define FLAT_W
#else
#define FLAT_W noperspective
#endif
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec4 uPixelToNdc;  // scale in xy, offset in zw
#ifdef KEPT
// The kept UI laid over the scene, a texel a pixel. Interpolated as perspective asks (the same
// at w = 1): llvmpipe's fixed-point row path takes only such texture coordinates.
out vec2 vUv;
#else
FLAT_W out vec4 vColor;
#endif
#ifdef ATLAS
FLAT_W out vec2 vUv;
#endif
void main() {
#ifdef KEPT
  vUv = aUv;
#else
  vColor = aColor;
#endif
#ifdef ATLAS
  vUv = aUv;
#endif
  gl_Position = vec4(aPos * uPixelToNdc.xy + uPixelToNdc.zw, 0.0, 1.0);
}

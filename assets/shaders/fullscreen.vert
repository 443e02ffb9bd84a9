// One triangle over the whole screen, for FXAA; with RECTANGLE, a fan of four corners (the
// window's rectangle exactly) for the plain copy, with its texture coordinate; with SKY, a fan
// over the band of the screen above uSkyFloor.
out vec2 vNdc;
#ifdef RECTANGLE
out vec2 vUv;
#endif
#ifdef SKY
// The view ray through a point of the screen is an affine function of the point, so the
// corners carry it and the rasteriser interpolates it exactly: no matrix per pixel.
uniform mat4 uInvViewProj;
uniform float uSkyFloor;
out vec3 vRay;
#endif
void main() {
#if defined(RECTANGLE)
  vec2 p = vec2((gl_VertexID == 1 || gl_VertexID == 2) ? 1.0 : -1.0, (gl_VertexID >= 2) ? 1.0 : -1.0);
  vUv = p * 0.5 + 0.5;
#elif defined(SKY)
  vec2 p = vec2((gl_VertexID == 1 || gl_VertexID == 2) ? 1.0 : -1.0, (gl_VertexID >= 2) ? 1.0 : uSkyFloor);
#else
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
#endif
  vNdc = p;
#ifdef SKY
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
  vRay = far.xyz / far.w - near.xyz / near.w;
#endif
  // At the far plane: drawn after the scene, only the pixels nothing covers are shaded.
  gl_Position = vec4(p, 1.0, 1.0);
}

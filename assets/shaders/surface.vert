// Lit surfaces (terrain, props, vehicles), additive glows and ground decals.
// MODE: 0 lit, 1 glow, 2 decal; SHADOWS: the sun's shadow map; POINT_LIGHTS: 0 none, 1 per vertex,
// 2 per pixel. The software rasteriser runs both sides of a branch, so each look is its own
// program rather than a uniform switch.
//
// Lighting is worked out per vertex wherever it can be: the meshes are flat-shaded with a normal
// per face, so the sun and the sky's ambient are the same at every pixel of a triangle, and the
// software rasteriser shades pixels on the CPU. The shadow map is looked up per pixel, and the
// street lights' pools (night) too at the higher quality levels; below those the pools are lit
// at the vertices, which the ground's grid and the roads' strips are fine enough for.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in float aEmissive;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec2 uTexOffset;
uniform vec4 uTint;
uniform vec3 uCamPos;
uniform float uFogDensity;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform float uNightGlow;
out vec2 vUv;
#if MODE == 0
// Everything but the texture is settled per vertex, fog included: the texel is multiplied into
// vLit and vGlow, and vFogged is the fog's share. The rasteriser interpolates fewer values and
// each pixel does three multiply-adds.
uniform vec3 uFogColor;
out vec3 vLit;
out vec3 vGlow;
out vec3 vFogged;
#else
out vec3 vAlbedo;
out float vFog;
#endif
#if SHADOWS
out vec3 vSunLit;  // the sun's share of vLit, left out of it: the shadow map scales it per pixel
out vec3 vShadowPos;
#endif
#if POINT_LIGHTS == 2
out vec3 vAlbedoClear;  // albedo through the fog, for the pools worked out per pixel
out vec3 vPosWS;
out vec3 vNormal;
#endif
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vUv = aUv + uTexOffset;
  float fog = 1.0 - exp(-uFogDensity * length(uCamPos - w.xyz));
#if MODE != 0
  vFog = fog;
#endif
#if MODE == 1
  vAlbedo = aColor.rgb * uTint.rgb * aEmissive * uTint.a;
#elif MODE == 2
  vAlbedo = aColor.rgb * uTint.rgb;
  vUv = vec2(aColor.a * uTint.a, 0.0);
#else
  vec3 albedo = aColor.rgb * mix(vec3(1.0), uTint.rgb, aColor.a) * (1.0 - fog);
  vec3 n = normalize(mat3(uModel) * aNormal);
  if (dot(n, uCamPos - w.xyz) < 0.0) n = -n;
  vec3 sun = uSunColor * max(dot(n, uSunDir), 0.0);
  vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
#if POINT_LIGHTS == 1
  light += pointLight(w.xyz, n);
#endif
#if SHADOWS
  vSunLit = albedo * sun;
#else
  light += sun;
#endif
  vLit = albedo * light;
  vGlow = aColor.rgb * aEmissive * uNightGlow * (1.0 - fog);
  vFogged = uFogColor * fog;
#if SHADOWS
  vec4 sp = uLightViewProj * w;
  vShadowPos = sp.xyz / sp.w * 0.5 + 0.5;
  vShadowPos.z -= 0.0015 + 0.002 * (1.0 - max(dot(n, uSunDir), 0.0));
#endif
#if POINT_LIGHTS == 2
  vAlbedoClear = albedo;
  vPosWS = w.xyz;
  vNormal = n;
#endif
#endif
  gl_Position = uViewProj * w;
}

// Lit surfaces, glows and decals: the pixel side of surface.vert, with the same defines.
in vec2 vUv;
#if MODE == 0
in vec3 vLit;
in vec3 vGlow;
in vec3 vFogged;
#else
in vec3 vAlbedo;
in float vFog;
#endif
#if SHADOWS
in vec3 vSunLit;
in vec3 vShadowPos;
#endif
#if POINT_LIGHTS == 2
in vec3 vAlbedoClear;
in vec3 vPosWS;
in vec3 vNormal;
#endif
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

void main() {
#if MODE == 1
  fragColor = vec4(vAlbedo * (1.0 - vFog), 1.0);
#elif MODE == 2
  fragColor = vec4(vAlbedo, vUv.x * (1.0 - vFog));
#else
  // The texture's alpha says which texels give off the part's glow (lit windows); plain surfaces
  // are opaque white there.
  vec4 t = texture(uTex, vUv);
  vec3 lit = vLit;
#if SHADOWS
  // One linear compare: the sampler filters four depth texels, a soft edge for free.
  float shade = 1.0;
  if (all(greaterThan(vShadowPos, vec3(0.0))) && all(lessThan(vShadowPos, vec3(1.0))))
    shade = texture(uShadowMap, vShadowPos);
  lit += vSunLit * shade;
#endif
#if POINT_LIGHTS == 2
  lit += vAlbedoClear * pointLight(vPosWS, normalize(vNormal));
#endif
  fragColor = vec4(t.rgb * (lit + vGlow * t.a) + vFogged, 1.0);
#endif
}

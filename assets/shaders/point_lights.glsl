// The street lights' pools. Both stages of the surface program get this; each uses it or not
// as POINT_LIGHTS says.
#if POINT_LIGHTS
uniform int uPointCount;
// xyz position, w one over the range; only the few lights that reach this draw.
uniform vec4 uPointPosRange[4];
uniform vec3 uPointColor[4];
// Branch-free: the rasteriser would run both sides anyway. Outside the range the clamp zeroes it.
vec3 pointLight(vec3 posWS, vec3 n) {
  vec3 light = vec3(0.0);
  for (int i = 0; i < uPointCount; ++i) {
    vec3 l = uPointPosRange[i].xyz - posWS;
    float d2 = max(dot(l, l), 1e-6);
    float inv = inversesqrt(d2);
    float att = max(1.0 - d2 * inv * uPointPosRange[i].w, 0.0);
    light += uPointColor[i] * (att * att) * (0.25 + 0.75 * max(dot(n, l) * inv, 0.0));
  }
  return light;
}
#endif

// FXAA, the cheap form: the local luma gradient picks an edge direction, and two or four taps
// along it blend the staircase away. A dozen texture reads a pixel, far less than multisampling
// costs a software rasteriser. Also scales the scene up to the window.
in vec2 vNdc;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
// The centre and the four corner taps read single texels: no filtering and no level-of-detail
// work, which the software rasteriser pays per tap (the levels that smooth draw the scene at the
// window's size, texel for pixel). The blending taps fall between texels and keep filtering, at
// an explicit level so no derivatives are needed.
vec3 corner(ivec2 p, ivec2 last) { return texelFetch(uScene, clamp(p, ivec2(0), last), 0).rgb; }
void main() {
  vec2 uv = vNdc * 0.5 + 0.5;
  ivec2 last = textureSize(uScene, 0) - 1;
  ivec2 px = ivec2(uv / uTexel);
  vec3 rgbM = texelFetch(uScene, px, 0).rgb;
  float lNW = luma(corner(px + ivec2(-1, -1), last));
  float lNE = luma(corner(px + ivec2(1, -1), last));
  float lSW = luma(corner(px + ivec2(-1, 1), last));
  float lSE = luma(corner(px + ivec2(1, 1), last));
  float lM = luma(rgbM);
  float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
  float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
  if (lMax - lMin < max(0.05, lMax * 0.125)) {
    fragColor = vec4(rgbM, 1.0);
    return;
  }
  vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
  float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
  float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * rcpMin, vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 a = 0.5 * (textureLod(uScene, uv + dir * (1.0 / 3.0 - 0.5), 0.0).rgb +
                  textureLod(uScene, uv + dir * (2.0 / 3.0 - 0.5), 0.0).rgb);
  vec3 b = a * 0.5 + 0.25 * (textureLod(uScene, uv - dir * 0.5, 0.0).rgb + textureLod(uScene, uv + dir * 0.5, 0.0).rgb);
  float lB = luma(b);
  fragColor = vec4((lB < lMin || lB > lMax) ? a : b, 1.0);
}

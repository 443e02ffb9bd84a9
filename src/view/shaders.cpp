/*
 * Holds the GLSL text for surfaces, sky, depth and anti-aliasing, and turns it into linked GL
 * programs. Variants are chosen at compile time: surfaceShader() and skyShader() insert #defines
 * behind the #version line, and the #if blocks keep what that variant needs. The resulting pair of
 * sources goes to buildProgram(), which compiles both stages, links them and returns 0 after
 * logging if a step fails. No state is kept between calls, but buildProgram() needs a current GL
 * context.
 */
#include "view/shaders.h"

#include <string>

#include "engine/log.h"

namespace dr {
namespace {

// Lighting is worked out per vertex wherever it can be: the meshes are flat-shaded with a normal
// per face, so the sun and the sky's ambient are the same at every pixel of a triangle, and the
// software rasteriser shades pixels on the CPU. The shadow map is looked up per pixel, and the
// street lights' pools (night) too at the higher quality levels; below those the pools are lit
// at the vertices, which the ground's grid and the roads' strips are fine enough for.
// POINT_LIGHTS: 0 none, 1 per vertex, 2 per pixel.

// Both stages get this; each uses it or not as POINT_LIGHTS says.
constexpr const char* kPointLights = R"(#if POINT_LIGHTS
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
)";
// In MODE 0 the vertex alpha sets how far the tint applies: 0 keeps the vertex colour, 1
// multiplies it fully. Normals are turned towards the camera, so a thin face is lit from either
// side. The ambient mix is all sky for a normal pointing up, all ground for one pointing down, and
// half of each for a wall. The shadow depth is pulled nearer by 0.0015 facing the sun and up to
// 0.0035 edge-on, which keeps a surface from shadowing itself. In MODE 2 vUv.x carries the decal's
// opacity instead of a texture coordinate.
constexpr const char* kSurfaceVs = R"(#version 330 core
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
)";

// The inputs repeat the vertex stage's #if conditions and must change together with them, or the
// stages stop linking. Fog acts differently in each mode: a glow fades to black, which adds
// nothing when blended additively; a decal loses opacity and shows the ground below; a lit surface
// gets its fog colour added after the texture, so the texel does not tint it. Outside the shadow
// map's cube shade stays 1, leaving distant ground in full sun; inside, a shade of 0.5 adds half
// of vSunLit. Interpolation shortens vNormal, hence the normalize.
constexpr const char* kSurfaceFs = R"(#version 330 core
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
)";

// Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3), one triangle that contains the whole
// -1 to 1 square without any vertex buffer. Depth comes out as exactly 1, so against a buffer
// cleared to 1 the depth test has to accept equal values.
constexpr const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  // At the far plane: drawn after the scene, only the pixels nothing covers are shaded.
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Subtracting the near point from the far one leaves a pure direction, whatever the camera's
// position. The 0.6 power brings the zenith colour in early: at h = 0.5 it already has about 66%.
// Below the horizon the fog colour is complete at h = -0.125. The 0.15 added to h keeps the cloud
// coordinates finite near the horizon, and the fade from 0.02 to 0.25 hides their stretching
// there. At night uSunDir places the moon, a disc of about 1.8 degrees radius, and a cell holds a
// star when its hash reaches 0.985.
constexpr const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
uniform vec3 uSunDir;
uniform float uTime;
out vec4 fragColor;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
#if !NIGHT
// Cloud cover, a tiling fractal noise eight lattice cells across: one filtered read a pixel
// where working the noise out cost a dozen sines.
uniform sampler2D uClouds;
#endif

void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec4 near = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
  float h = dir.y;
  vec3 c = mix(uHorizon, uZenith, pow(clamp(h, 0.0, 1.0), 0.6));
  if (h < 0.0) c = mix(uHorizon, uFogColor, clamp(-h * 8.0, 0.0, 1.0));
  float s = max(dot(dir, uSunDir), 0.0);
#if !NIGHT
  {
    c += vec3(1.0, 0.9, 0.7) * (pow(s, 900.0) * 4.0 + pow(s, 12.0) * 0.25);
    if (h > 0.02) {
      vec2 uv = dir.xz / (h + 0.15) * 1.6 + vec2(uTime * 0.01, 0.0);
      float n = texture(uClouds, uv * 0.125).r;
      float cloud = smoothstep(0.5, 0.78, n) * smoothstep(0.02, 0.25, h);
      c = mix(c, vec3(1.0, 0.99, 0.97), cloud * 0.85);
    }
  }
#else
  {
    if (h > 0.0) {
      vec2 cell = floor(vec2(atan(dir.z, dir.x) * 160.0, h * 260.0));
      float star = step(0.985, hash(cell)) * smoothstep(0.0, 0.2, h);
      c += vec3(star * (0.5 + 0.5 * hash(cell + 7.0)));
    }
    float moon = smoothstep(0.9994, 0.9996, s);
    c = mix(c, vec3(0.92, 0.93, 0.85), moon) + vec3(0.25, 0.28, 0.35) * pow(s, 60.0) * 0.4;
  }
#endif
  fragColor = vec4(c, 1.0);
}
)";

// FXAA, the cheap form: the local luma gradient picks an edge direction, and two or four taps
// along it blend the staircase away. A dozen texture reads a pixel, far less than multisampling
// costs a software rasteriser. Also scales the scene up to the window.
constexpr const char* kFxaaFs = R"(#version 330 core
in vec2 vNdc;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
// The four corner taps read single texels: no filtering and no level-of-detail work, which the
// software rasteriser pays per tap. The blending taps fall between texels and keep filtering, at
// an explicit level so no derivatives are needed.
vec3 corner(ivec2 p, ivec2 last) { return texelFetch(uScene, clamp(p, ivec2(0), last), 0).rgb; }
void main() {
  vec2 uv = vNdc * 0.5 + 0.5;
  ivec2 last = textureSize(uScene, 0) - 1;
  ivec2 px = ivec2(uv / uTexel);
  vec3 rgbM = textureLod(uScene, uv, 0.0).rgb;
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
)";

// The position is at the same attribute location as in the surface shader, so the same vertex
// arrays can feed both.
constexpr const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

// No colour is output; the depth is written by the fixed pipeline after this stage.
constexpr const char* kDepthFs = R"(#version 330 core
void main() {}
)";

// Gives back a shader the caller must delete, or 0 once the error is logged and the failed shader
// deleted. The label serves the log message only.
GLuint compile(GLenum kind, std::string_view src, std::string_view label) {
  GLuint s = glCreateShader(kind);
  const char* p = src.data();
  // The length is passed along because a string_view need not end in a null character.
  auto len = static_cast<GLint>(src.size());
  glShaderSource(s, 1, &p, &len);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // GL cuts a longer log to fit and always terminates it.
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::error("shader {} ({}) does not compile: {}", label, kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

namespace {
// Defines go right after the #version line.
std::string withDefines(const char* src, const std::string& defines) {
  std::string s(src);
  // GLSL allows nothing but comments and blanks before #version, so the defines cannot simply go
  // in front. For "#version 330 core" the newline is at index 17 and the defines start at 18.
  // Without a newline, npos + 1 wraps to 0 and they would come first.
  std::size_t eol = s.find('\n');
  return s.substr(0, eol + 1) + defines + s.substr(eol + 1);
}
}  // namespace

// Lit and LitShadowed share MODE 0 and differ in SHADOWS alone; LitShadowed with PerPixel, for
// example, gives MODE 0, SHADOWS 1, POINT_LIGHTS 2. The numeric values of PointLighting go
// straight into the text, so renumbering that enum changes which #if blocks are compiled.
ShaderSources surfaceShader(SurfaceMode mode, PointLighting lights) {
  int m = mode == SurfaceMode::Glow ? 1 : mode == SurfaceMode::Decal ? 2 : 0;
  // kPointLights has to follow the defines, since its own #if reads POINT_LIGHTS. Both stages
  // receive the same text, which keeps their outputs and inputs matched.
  std::string d = "#define MODE " + std::to_string(m) + "\n#define SHADOWS " +
                  std::to_string(mode == SurfaceMode::LitShadowed ? 1 : 0) + "\n#define POINT_LIGHTS " +
                  std::to_string(static_cast<int>(lights)) + "\n" + kPointLights;
  return {withDefines(kSurfaceVs, d), withDefines(kSurfaceFs, d)};
}
// Only the fragment stage tests NIGHT, so the vertex source goes in unchanged.
ShaderSources skyShader(bool night) {
  return {kSkyVs, withDefines(kSkyFs, std::string("#define NIGHT ") + (night ? "1" : "0") + "\n")};
}
ShaderSources depthShader() { return {kDepthVs, kDepthFs}; }
// The sky's vertex stage serves here too: the filter needs only vNdc, which it turns into texture
// coordinates from 0 to 1.
ShaderSources fxaaShader() { return {kSkyVs, kFxaaFs}; }

// The caller owns the returned program and has to delete it; 0 means that compiling or linking
// failed.
GLuint buildProgram(const ShaderSources& src, std::string_view label) {
  // Both stages are compiled before either is checked, so one run logs the errors of both.
  GLuint vs = compile(GL_VERTEX_SHADER, src.vertex, label);
  GLuint fs = compile(GL_FRAGMENT_SHADER, src.fragment, label);
  if (!vs || !fs) {
    // One stage may have compiled while the other failed, and the good one must not leak.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint prog = glCreateProgram();
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  glLinkProgram(prog);
  // Attached shaders are only marked for deletion here; GL frees them when the program itself
  // goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  // Mismatches between the stages, such as an input the vertex shader never writes, can surface
  // only at this point.
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(prog, sizeof log, nullptr, log);
    Log::error("shader {} does not link: {}", label, log);
    glDeleteProgram(prog);
    return 0;
  }
  return prog;
}

}  // namespace dr

#include "view/shaders.h"

#include <string>

#include "engine/log.h"

namespace dr {
namespace {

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
uniform float uUvScale;
uniform vec3 uCamPos;
uniform float uFogDensity;
out float vFog;
out vec3 vPosWS;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vEmissive;
out vec4 vShadowPos;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vPosWS = w.xyz;
  vNormal = mat3(uModel) * aNormal;
  vUv = aUv * uUvScale + uTexOffset;
  vColor = aColor;
  vEmissive = aEmissive;
  vShadowPos = uLightViewProj * w;
  vFog = 1.0 - exp(-uFogDensity * length(uCamPos - w.xyz));
  gl_Position = uViewProj * w;
}
)";

constexpr const char* kSurfaceFs = R"(#version 330 core
in vec3 vPosWS;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vEmissive;
in vec4 vShadowPos;
in float vFog;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform vec4 uTint;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec3 uCamPos;
uniform float uNightGlow;
uniform int uPointCount;
uniform vec4 uPointPosRange[16];
uniform vec3 uPointColor[16];
out vec4 fragColor;

float shadowAt(vec3 n) {
  vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float bias = 0.0015 + 0.002 * (1.0 - max(dot(n, uSunDir), 0.0));
  float s = 0.0;
  for (int i = 0; i < 4; ++i) {
    vec2 o = vec2((i & 1) == 0 ? -0.5 : 0.5, i < 2 ? -0.5 : 0.5) * uShadowTexel * 1.5;
    s += texture(uShadowMap, vec3(p.xy + o, p.z - bias));
  }
  return s * 0.25;
}

void main() {
  float fog = vFog;
#if MODE == 1
  vec3 g = vColor.rgb * uTint.rgb * vEmissive * uTint.a * (1.0 - fog);
  fragColor = vec4(g, 1.0);
#elif MODE == 2
  fragColor = vec4(vColor.rgb * uTint.rgb, vColor.a * uTint.a * (1.0 - fog));
#else
  vec3 albedo = vColor.rgb * mix(vec3(1.0), uTint.rgb, vColor.a) * texture(uTex, vUv).rgb;
  vec3 n = normalize(vNormal);
  if (dot(n, uCamPos - vPosWS) < 0.0) n = -n;
  float sun = max(dot(n, uSunDir), 0.0);
#if SHADOWS
  sun *= shadowAt(n);
#endif
  vec3 light = uSunColor * sun + mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
#if POINT_LIGHTS
  for (int i = 0; i < uPointCount; ++i) {
    vec3 l = uPointPosRange[i].xyz - vPosWS;
    float d = length(l);
    float att = clamp(1.0 - d / uPointPosRange[i].w, 0.0, 1.0);
    light += uPointColor[i] * (att * att) * (0.25 + 0.75 * max(dot(n, l / max(d, 1e-3)), 0.0));
  }
#endif
  vec3 c = albedo * light + vColor.rgb * vEmissive * uNightGlow;
  fragColor = vec4(mix(c, uFogColor, fog), 1.0);
#endif
}
)";

constexpr const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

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
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}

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
      float n = noise(uv) * 0.55 + noise(uv * 2.3) * 0.3 + noise(uv * 5.1) * 0.15;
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

constexpr const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

constexpr const char* kDepthFs = R"(#version 330 core
void main() {}
)";

GLuint compile(GLenum kind, std::string_view src, std::string_view label) {
  GLuint s = glCreateShader(kind);
  const char* p = src.data();
  auto len = static_cast<GLint>(src.size());
  glShaderSource(s, 1, &p, &len);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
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
  std::size_t eol = s.find('\n');
  return s.substr(0, eol + 1) + defines + s.substr(eol + 1);
}
}  // namespace

ShaderSources surfaceShader(SurfaceMode mode, bool pointLights) {
  int m = mode == SurfaceMode::Glow ? 1 : mode == SurfaceMode::Decal ? 2 : 0;
  std::string d = "#define MODE " + std::to_string(m) + "\n#define SHADOWS " +
                  std::to_string(mode == SurfaceMode::LitShadowed ? 1 : 0) + "\n#define POINT_LIGHTS " +
                  (pointLights ? "1" : "0") + "\n";
  return {kSurfaceVs, withDefines(kSurfaceFs, d)};
}
ShaderSources skyShader(bool night) {
  return {kSkyVs, withDefines(kSkyFs, std::string("#define NIGHT ") + (night ? "1" : "0") + "\n")};
}
ShaderSources depthShader() { return {kDepthVs, kDepthFs}; }

GLuint buildProgram(const ShaderSources& src, std::string_view label) {
  GLuint vs = compile(GL_VERTEX_SHADER, src.vertex, label);
  GLuint fs = compile(GL_FRAGMENT_SHADER, src.fragment, label);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint prog = glCreateProgram();
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  glLinkProgram(prog);
  glDeleteShader(vs);
  glDeleteShader(fs);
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

// Full-screen sky: gradient, sun and clouds by day; stars and moon by night (NIGHT).
in vec3 vRay;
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
  vec3 dir = normalize(vRay);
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

// The UI's pixels. Glyphs and lines take their coverage from the font atlas; the rest of the UI
// is flat colour, for which ImGui reads the atlas's white texel: the same colour, without a
// filtered read a pixel.
#ifdef GL_ES
#define FLAT_W
#else
#define FLAT_W noperspective
#endif
#ifdef KEPT
in vec2 vUv;
uniform sampler2D uKept;  // colour already multiplied by alpha
#else
FLAT_W in vec4 vColor;
#endif
#ifdef ATLAS
FLAT_W in vec2 vUv;
uniform sampler2D uAtlas;
#endif
out vec4 fragColor;
void main() {
#if defined(KEPT)
  fragColor = texture(uKept, vUv);
#elif defined(ATLAS)
  fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
#else
  fragColor = vColor;
#endif
}

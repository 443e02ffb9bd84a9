// The scene brought to the window's size where FXAA is off: one filtered read a pixel, as a
// linear blit does, but through a program of our own, which the driver compiles and caches as
// it does the others. (A software rasteriser builds its blit's shader on first use, at a cost
// of tens of milliseconds in the first frame.)
in vec2 vNdc;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = textureLod(uScene, vNdc * 0.5 + 0.5, 0.0); }

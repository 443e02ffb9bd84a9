// The scene brought to the window's size where FXAA is off: one filtered read a pixel, as a
// linear blit does, but through a program of our own, which the driver compiles and caches as
// it does the others. (A software rasteriser builds its blit's shader on first use, at a cost
// of tens of milliseconds in the first frame.) Kept to a bare read of an interpolated
// coordinate over a rectangle (RECTANGLE in fullscreen.vert): Mesa's llvmpipe recognises that
// form and scales a BGRA texture onto the window on a fixed-point path at about half the cost.
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = texture(uScene, vUv); }

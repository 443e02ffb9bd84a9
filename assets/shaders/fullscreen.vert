// One triangle over the whole screen, for the sky and the post pass.
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  // At the far plane: drawn after the scene, only the pixels nothing covers are shaded.
  gl_Position = vec4(p, 1.0, 1.0);
}

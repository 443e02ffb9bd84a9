#pragma once
// The UI over the scene: ImGui's triangles, drawn by programs of our own, which the program
// cache keeps with the renderer's. A software rasteriser pays for every pixel the UI covers, and
// most of them are flat colour that ImGui reads from the font atlas's white texel: each command
// is drawn as runs, in its order, of triangles that read the atlas and triangles that do not.
// Mesa's llvmpipe fills two triangles that make an upright rectangle (a glyph, a box's middle)
// on a path of its own at about half the cost, but only where they are the two of a six-index
// group of a draw whose count is a multiple of six: the runs' indices are laid out so, with an
// empty triangle where one is needed to keep the pairs in step.
//
// From frame to frame most of a race's HUD stays as it was, yet every blended pixel of it costs
// the rasteriser again: the UI can instead be kept in a texture of its own, drawn again only in
// the screen tiles where what it draws changed (UiDamage), and laid over the scene in upright
// rectangles, which llvmpipe blends a row at a time in fixed point.
#include <imgui.h>

#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "view/render/gl_dialect.h"
#include "view/render/ui_damage.h"

namespace dr {

class ShaderLibrary;

// A built font atlas's glyph coverage, one byte a texel, and where its white texel is: what the
// pass draws from, without the atlas itself.
struct UiAtlasImage {
  const unsigned char* alpha = nullptr;
  int width = 0, height = 0;
  ImVec2 white{0.0f, 0.0f};
};
// Needs the atlas's pixels (before ImFontAtlas::ClearTexData); builds them if the atlas is not built.
UiAtlasImage uiAtlasImage(ImFontAtlas& atlas);

class UiPass {
public:
  // Builds the programs and uploads the atlas's glyphs, which the atlas then names as its
  // texture. Needs the atlas's pixels (before ImFontAtlas::ClearTexData). `shaders` must outlive
  // the pass where drawKept is used: it builds its program on first use.
  bool init(const ShaderLibrary& shaders, ImFontAtlas& atlas);
  // The same from the atlas's image alone, which it leaves as it is.
  bool init(const ShaderLibrary& shaders, const UiAtlasImage& atlas);
  void shutdown();

  // Draws `data` over the bound framebuffer, `framebuffer` pixels big, every run through the
  // atlas's program; leaves blending and the scissor off.
  void draw(const ImDrawData& data, glm::ivec2 framebuffer);
  // The same picture (to within a step of rounding where translucent layers meet) through the
  // kept texture: only the damaged tiles are drawn, then the kept UI is laid over the bound
  // framebuffer. Its first use makes the texture and a program, so a first frame draws directly.
  void drawKept(const ImDrawData& data, glm::ivec2 framebuffer);

private:
  struct Program {
    GLuint id = 0;
    GLint pixelToNdc = -1;
  };
  struct Run {
    const ImDrawCmd* cmd;
    bool atlas;
    unsigned firstIndex, indexCount;  // in indices_
  };
  // The runs of the list's triangles and their indices, into runs_ and indices_.
  void cutRuns(const ImDrawList& list);
  // Every list's runs as UiDamage knows them, into keys_.
  void collectKeys(const ImDrawData& data, glm::ivec2 framebuffer);
  // Draws the lists' runs over the bound framebuffer; with `within`, only inside those boxes
  // (each run only where keys_ says it lies).
  void drawLists(const ImDrawData& data, glm::ivec2 framebuffer, std::span<const PixelBox> within);
  bool ensureKept(glm::ivec2 framebuffer);
  void layKept(glm::ivec2 framebuffer);

  Program atlasProgram_, flatProgram_;
  GLuint atlas_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
  ImVec2 white_{0.0f, 0.0f};
  std::vector<Run> runs_;
  std::vector<ImDrawIdx> indices_;

  const ShaderLibrary* shaders_ = nullptr;
  Program keptProgram_;
  bool keptTried_ = false;  // a program that failed is not built again every frame
  GLuint keptFbo_ = 0, keptColor_ = 0;
  glm::ivec2 keptSize_{0};
  UiDamage damage_;
  std::vector<UiRun> keys_;
  std::vector<ImDrawVert> quadVertices_;
  std::vector<ImDrawIdx> quadIndices_;
};

}  // namespace dr

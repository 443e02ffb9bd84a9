#include "view/render/ui_pass.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "view/render/shader_library.h"

namespace dr {
namespace {

constexpr GLenum kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

}  // namespace

UiAtlasImage uiAtlasImage(ImFontAtlas& atlas) {
  UiAtlasImage image;
  unsigned char* pixels = nullptr;
  atlas.GetTexDataAsAlpha8(&pixels, &image.width, &image.height);
  image.alpha = pixels;
  image.white = atlas.TexUvWhitePixel;
  return image;
}

bool UiPass::init(const ShaderLibrary& shaders, ImFontAtlas& atlas) {
  if (!init(shaders, uiAtlasImage(atlas))) return false;
  atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(atlas_)));
  return true;
}

bool UiPass::init(const ShaderLibrary& shaders, const UiAtlasImage& atlas) {
  auto build = [&](std::string_view label, std::string_view defines) {
    Program p;
    p.id = shaders.build(label, {"ui.vert"}, {"ui.frag"}, defines);
    if (p.id) p.pixelToNdc = glGetUniformLocation(p.id, "uPixelToNdc");
    return p;
  };
  atlasProgram_ = build("ui-atlas", "#define ATLAS\n");
  flatProgram_ = build("ui-flat", "");
  if (!atlasProgram_.id || !flatProgram_.id) return false;
  glUseProgram(atlasProgram_.id);
  glUniform1i(glGetUniformLocation(atlasProgram_.id, "uAtlas"), 0);
  glUseProgram(0);

  // The atlas is white with the coverage in alpha: the coverage alone is enough.
  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.alpha);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, 0);
  white_ = atlas.white;

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // A race's HUD is a few dozen runs of some ten thousand indices.
  runs_.reserve(256);
  indices_.reserve(32768);
  return true;
}

void UiPass::shutdown() {
  for (Program* p : {&atlasProgram_, &flatProgram_}) {
    if (p->id) glDeleteProgram(p->id);
    *p = Program{};
  }
  if (atlas_) glDeleteTextures(1, &atlas_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  atlas_ = vao_ = vbo_ = ibo_ = 0;
}

namespace {

// Triangles `t` and `u` are the two halves of an upright rectangle: four corners between them,
// on two columns and two rows.
bool rectanglePair(const ImDrawVert* v, const ImDrawIdx* t, const ImDrawIdx* u) {
  std::array<ImDrawIdx, 4> corner{t[0], t[1], t[2], 0};
  int shared = 0;
  for (int k = 0; k < 3; ++k) {
    const bool seen = u[k] == t[0] || u[k] == t[1] || u[k] == t[2];
    shared += seen;
    if (!seen) corner[3] = u[k];
  }
  if (shared != 2) return false;
  const ImVec2 p = v[corner[0]].pos;
  int sameX = 0, sameY = 0;
  for (int k = 1; k < 4; ++k) {
    const ImVec2 q = v[corner[k]].pos;
    if (q.x != p.x && q.y != p.y) continue;  // the opposite corner
    sameX += q.x == p.x && q.y != p.y;
    sameY += q.y == p.y && q.x != p.x;
  }
  return sameX == 1 && sameY == 1;
}

}  // namespace

void UiPass::cutRuns(const ImDrawList& list) {
  runs_.clear();
  indices_.clear();
  const ImDrawVert* v = list.VtxBuffer.Data;
  const ImDrawIdx* idx = list.IdxBuffer.Data;
  auto flat = [&](ImDrawIdx i) { return v[i].uv.x == white_.x && v[i].uv.y == white_.y; };
  auto atlasAt = [&](unsigned t) { return !(flat(idx[t]) && flat(idx[t + 1]) && flat(idx[t + 2])); };
  auto add = [&](const ImDrawIdx* t, int count) { indices_.insert(indices_.end(), t, t + count); };
  for (const ImDrawCmd& cmd : list.CmdBuffer) {
    const unsigned end = cmd.IdxOffset + cmd.ElemCount;
    bool pairs = false;  // the open run holds a rectangle
    auto close = [&] {
      // An empty triangle (one corner three times) is dropped before it is rasterised.
      while (pairs && (indices_.size() - runs_.back().firstIndex) % 6 != 0) add(&indices_.back(), 1);
      if (!runs_.empty()) runs_.back().indexCount = static_cast<unsigned>(indices_.size()) - runs_.back().firstIndex;
      pairs = false;
    };
    for (unsigned t = cmd.IdxOffset; t + 3 <= end;) {
      const bool atlas = atlasAt(t);
      if (runs_.empty() || runs_.back().cmd != &cmd || runs_.back().atlas != atlas) {
        close();
        runs_.push_back({&cmd, atlas, static_cast<unsigned>(indices_.size()), 0});
      }
      if (t + 6 <= end && atlasAt(t + 3) == atlas && rectanglePair(v, idx + t, idx + t + 3)) {
        if ((indices_.size() - runs_.back().firstIndex) % 6 != 0) {
          const ImDrawIdx corner[3] = {idx[t], idx[t], idx[t]};
          add(corner, 3);
        }
        add(idx + t, 6);
        pairs = true;
        t += 6;
      } else {
        add(idx + t, 3);
        t += 3;
      }
    }
    close();
  }
}

void UiPass::draw(const ImDrawData& data, glm::ivec2 framebuffer) {
  if (data.CmdListsCount == 0 || data.DisplaySize.x <= 0.0f || data.DisplaySize.y <= 0.0f) return;
  const ImVec2 origin = data.DisplayPos, size = data.DisplaySize, scale = data.FramebufferScale;
  glViewport(0, 0, framebuffer.x, framebuffer.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glEnable(GL_SCISSOR_TEST);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Window pixels to clip space, y down.
  const float toNdc[4] = {2.0f / size.x, -2.0f / size.y, -1.0f - 2.0f * origin.x / size.x, 1.0f + 2.0f * origin.y / size.y};
  for (const Program* p : {&atlasProgram_, &flatProgram_}) {
    glUseProgram(p->id);
    glUniform4fv(p->pixelToNdc, 1, toNdc);
  }
  GLuint program = flatProgram_.id;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    cutRuns(list);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(ImDrawIdx)), indices_.data(),
                 GL_STREAM_DRAW);
    const ImDrawCmd* scissored = nullptr;
    for (const Run& r : runs_) {
      const ImDrawCmd& cmd = *r.cmd;
      // The UI adds no callbacks, draws no other texture than the atlas, and (without the
      // vertex offset flag, which ES lacks the draw for) ImGui keeps every offset at zero.
      assert(!cmd.UserCallback && cmd.VtxOffset == 0);
      const ImVec2 lo((cmd.ClipRect.x - origin.x) * scale.x, (cmd.ClipRect.y - origin.y) * scale.y);
      const ImVec2 hi((cmd.ClipRect.z - origin.x) * scale.x, (cmd.ClipRect.w - origin.y) * scale.y);
      if (hi.x <= lo.x || hi.y <= lo.y) continue;
      if (scissored != &cmd) {
        glScissor(static_cast<GLint>(lo.x), static_cast<GLint>(static_cast<float>(framebuffer.y) - hi.y),
                  static_cast<GLsizei>(hi.x - lo.x), static_cast<GLsizei>(hi.y - lo.y));
        scissored = &cmd;
      }
      if (const GLuint want = r.atlas ? atlasProgram_.id : flatProgram_.id; want != program) glUseProgram(program = want);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.indexCount), kIndexType,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(r.firstIndex) * sizeof(ImDrawIdx)));
    }
  }
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
}

}  // namespace dr

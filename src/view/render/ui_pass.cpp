/*
 * Draws ImGui's lists either straight to the bound framebuffer or by way of a kept texture. Both
 * ways end in drawLists(), which has cutRuns() refill runs_ and indices_ for one list at a time.
 * The kept way first has collectKeys() cut the same lists into one key a run; UiDamage compares
 * these with the last frame's, drawLists() redraws the damaged boxes into the texture, and
 * layKept() blends the covered ones over the target. The draw data must not change between
 * collectKeys() and drawLists(), since keys and runs are paired by position alone.
 */
#include "view/render/ui_pass.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cfloat>
#include <cstring>
#include <limits>

#include "engine/log.h"
#include "view/render/shader_library.h"

namespace dr {
namespace {

constexpr GLenum kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

}  // namespace

// The image only points at the atlas's own pixels, so it must be uploaded before the atlas drops
// them.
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
  shaders_ = &shaders;
  auto build = [&](std::string_view label, std::string_view defines) {
    Program p;
    p.id = shaders.build(label, {"ui.vert"}, {"ui.frag"}, defines);
    if (p.id) p.pixelToNdc = glGetUniformLocation(p.id, "uPixelToNdc");
    return p;
  };
  atlasProgram_ = build("ui-atlas", "#define ATLAS\n");
  flatProgram_ = build("ui-flat", "");
  // A program that did build is kept on failure; shutdown() deletes it.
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
  // The rows are packed one byte a texel. With the default alignment of 4, an atlas 510 wide would
  // be read as if its rows were 512 bytes apart, and come out slanted.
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
  // The index buffer's binding is part of the vertex array, so binding vao_ later brings ibo_ back
  // with it. The GL_ARRAY_BUFFER binding is not, which is why each upload binds vbo_ again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
  // Normalized: the colour's bytes reach the shader as 0 to 1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // A race's HUD is a few dozen runs of some ten thousand indices.
  runs_.reserve(256);
  indices_.reserve(32768);
  keys_.reserve(256);
  return true;
}

// Works after an init() that stopped halfway, since names still at zero are skipped. Everything
// goes back to its starting value, so a second call deletes nothing and a later init() may build
// the kept program again.
void UiPass::shutdown() {
  for (Program* p : {&atlasProgram_, &flatProgram_, &keptProgram_}) {
    if (p->id) glDeleteProgram(p->id);
    *p = Program{};
  }
  if (atlas_) glDeleteTextures(1, &atlas_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (keptFbo_) glDeleteFramebuffers(1, &keptFbo_);
  if (keptColor_) glDeleteTextures(1, &keptColor_);
  atlas_ = vao_ = vbo_ = ibo_ = keptFbo_ = keptColor_ = 0;
  keptSize_ = glm::ivec2(0);
  keptTried_ = false;
  damage_.invalidate();
}

namespace {

// Triangles `t` and `u` are the two halves of an upright rectangle: four corners between them,
// on two columns and two rows.
bool rectanglePair(const ImDrawVert* v, const ImDrawIdx* t, const ImDrawIdx* u) {
  // For t = 0,1,2 and u = 0,2,3, two corners are shared and vertex 3 becomes the fourth. Indices
  // are compared, not positions: triangles with their own copies of the shared corners are no
  // pair.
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

// Only neighbouring triangles share a run, so the drawing order stays ImGui's. The runs point into
// the list's commands and hold until the next call. The same list gives the same runs each time,
// which keeps keys_ in step with them.
void UiPass::cutRuns(const ImDrawList& list) {
  runs_.clear();
  indices_.clear();
  const ImDrawVert* v = list.VtxBuffer.Data;
  const ImDrawIdx* idx = list.IdxBuffer.Data;
  // The match is exact, and one corner off the white texel is enough to make the whole triangle
  // read the atlas.
  auto flat = [&](ImDrawIdx i) { return v[i].uv.x == white_.x && v[i].uv.y == white_.y; };
  auto atlasAt = [&](unsigned t) { return !(flat(idx[t]) && flat(idx[t + 1]) && flat(idx[t + 2])); };
  auto add = [&](const ImDrawIdx* t, int count) { indices_.insert(indices_.end(), t, t + count); };
  for (const ImDrawCmd& cmd : list.CmdBuffer) {
    const unsigned end = cmd.IdxOffset + cmd.ElemCount;
    bool pairs = false;  // the open run holds a rectangle
    auto close = [&] {
      // An empty triangle (one corner three times) is dropped before it is rasterised.
      while (pairs && (indices_.size() - runs_.back().firstIndex) % 6 != 0) add(&indices_.back(), 1);
      // Counted after the padding, so that the padding is part of the draw. A run that was already
      // closed when the next command begins gets the same count again.
      if (!runs_.empty()) runs_.back().indexCount = static_cast<unsigned>(indices_.size()) - runs_.back().firstIndex;
      pairs = false;
    };
    for (unsigned t = cmd.IdxOffset; t + 3 <= end;) {
      const bool atlas = atlasAt(t);
      // A new command always opens a new run, as it brings its own clip rectangle.
      if (runs_.empty() || runs_.back().cmd != &cmd || runs_.back().atlas != atlas) {
        close();
        runs_.push_back({&cmd, atlas, static_cast<unsigned>(indices_.size()), 0});
      }
      // Both halves must lie in this command and be of the same kind; otherwise the first goes in
      // alone and the next triangle is tried as the start of a pair.
      if (t + 6 <= end && atlasAt(t + 3) == atlas && rectanglePair(v, idx + t, idx + t + 3)) {
        // Counts grow by threes, so one empty triangle is enough: after a single triangle the run
        // holds 3 indices, the filler makes it 6, and the pair takes places 6 to 11.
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

namespace {

// The command's clip rectangle in framebuffer pixels from the top left, as the scissor takes it.
PixelBox clipBox(const ImDrawCmd& cmd, const ImDrawData& data, glm::ivec2 framebuffer) {
  const ImVec2 origin = data.DisplayPos, scale = data.FramebufferScale;
  const ImVec2 lo((cmd.ClipRect.x - origin.x) * scale.x, (cmd.ClipRect.y - origin.y) * scale.y);
  const ImVec2 hi((cmd.ClipRect.z - origin.x) * scale.x, (cmd.ClipRect.w - origin.y) * scale.y);
  if (hi.x <= lo.x || hi.y <= lo.y) return PixelBox(0);
  // Rounded in GL's coordinates, from the bottom, and then turned back. In a framebuffer 100 high,
  // a clip from 10.5 to 20.5 gives y = 79 and h = 10, so rows 11 to 21; rounding from the top
  // would give 10 to 20.
  const auto x = static_cast<GLint>(lo.x), y = static_cast<GLint>(static_cast<float>(framebuffer.y) - hi.y);
  const auto w = static_cast<GLsizei>(hi.x - lo.x), h = static_cast<GLsizei>(hi.y - lo.y);
  return {x, framebuffer.y - (y + h), x + w, framebuffer.y - y};
}

bool empty(const PixelBox& b) { return b.z <= b.x || b.w <= b.y; }

// Boxes that do not meet give an inverted box, which empty() recognises.
PixelBox overlap(const PixelBox& a, const PixelBox& b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

// The box's lower edge becomes GL's y: rows 11 to 21 of 100 give y = 79, height 10.
void scissor(const PixelBox& b, glm::ivec2 framebuffer) { glScissor(b.x, framebuffer.y - b.w, b.z - b.x, b.w - b.y); }

// The multiplication makes the order of the words count; overflow simply wraps.
uint64_t mix(uint64_t h, uint32_t word) { return (h ^ word) * 0x100000001b3ull; }

// Compares by bits, not by value: 0.0 and -0.0 give different words, which costs a redraw at most.
uint32_t bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

}  // namespace

// Leaves exactly one key for each run, in the order drawLists() meets them.
void UiPass::collectKeys(const ImDrawData& data, glm::ivec2 framebuffer) {
  keys_.clear();
  const ImVec2 origin = data.DisplayPos, scale = data.FramebufferScale;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    cutRuns(list);
    const ImDrawVert* v = list.VtxBuffer.Data;
    for (const Run& r : runs_) {
      const PixelBox clip = clipBox(*r.cmd, data, framebuffer);
      // The clip is hashed too: the same triangles under another clip show other pixels.
      uint64_t h = mix(mix(0xcbf29ce484222325ull, r.atlas), static_cast<uint32_t>(clip.x));
      h = mix(mix(mix(h, static_cast<uint32_t>(clip.y)), static_cast<uint32_t>(clip.z)), static_cast<uint32_t>(clip.w));
      ImVec2 lo(FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX);
      for (unsigned i = r.firstIndex; i < r.firstIndex + r.indexCount; ++i) {
        // The vertices are hashed and not their indices, which shift when something earlier in the
        // list gains or loses a vertex; the run itself then still matches the last frame's.
        const ImDrawVert& q = v[indices_[i]];
        h = mix(mix(mix(mix(mix(h, bits(q.pos.x)), bits(q.pos.y)), bits(q.uv.x)), bits(q.uv.y)), q.col);
        lo = ImVec2(std::min(lo.x, q.pos.x), std::min(lo.y, q.pos.y));
        hi = ImVec2(std::max(hi.x, q.pos.x), std::max(hi.y, q.pos.y));
      }
      // Every pixel whose centre a triangle covers lies inside its corners' box.
      const PixelBox box(static_cast<int>(std::floor((lo.x - origin.x) * scale.x)),
                         static_cast<int>(std::floor((lo.y - origin.y) * scale.y)),
                         static_cast<int>(std::ceil((hi.x - origin.x) * scale.x)),
                         static_cast<int>(std::ceil((hi.y - origin.y) * scale.y)));
      const PixelBox shown = overlap(box, clip);
      // A run clipped away entirely still gets a key, with an empty box that marks no tile, or the
      // later keys would slip by one.
      keys_.push_back({h, empty(shown) ? PixelBox(0) : shown});
    }
  }
}

void UiPass::draw(const ImDrawData& data, glm::ivec2 framebuffer) { drawLists(data, framebuffer, {}); }

void UiPass::drawLists(const ImDrawData& data, glm::ivec2 framebuffer, std::span<const PixelBox> within) {
  if (data.CmdListsCount == 0 || data.DisplaySize.x <= 0.0f || data.DisplaySize.y <= 0.0f) return;
  const ImVec2 origin = data.DisplayPos, size = data.DisplaySize;
  // Drawn directly, each run goes where its clip rectangle says, even past a framebuffer of no
  // pixels: the first frame's rehearsals draw so, to have the driver build the code they need.
  constexpr int kFar = std::numeric_limits<int>::max();
  const PixelBox whole(-kFar, -kFar, kFar, kFar);
  // No boxes means everywhere, not nowhere, so a caller with no damage must not call at all.
  if (within.empty()) within = std::span<const PixelBox>(&whole, 1);
  glViewport(0, 0, framebuffer.x, framebuffer.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glEnable(GL_SCISSOR_TEST);
  glBlendEquation(GL_FUNC_ADD);
  // Into the kept texture's cleared pixels too: its colour comes out multiplied by its alpha,
  // which is how it is laid over the scene.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Window pixels to clip space, y down.
  const float toNdc[4] = {2.0f / size.x, -2.0f / size.y, -1.0f - 2.0f * origin.x / size.x, 1.0f + 2.0f * origin.y / size.y};
  // A uniform belongs to its program, so both are set. The numbers are a scale and then an offset:
  // on an 800x600 display at origin 0, x = 400 goes to 0 and y = 600 to -1, the bottom edge.
  for (const Program* p : {&atlasProgram_, &flatProgram_}) {
    glUseProgram(p->id);
    glUniform4fv(p->pixelToNdc, 1, toNdc);
  }
  // The loop above leaves this program in use.
  GLuint program = flatProgram_.id;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Drawn directly (a first frame), the flat runs read the atlas's white texel too, the same
  // colour: the driver then builds the code of one program for it instead of two.
  const bool kept = within.data() != &whole;
  std::size_t key = 0;  // keys_ follow the runs when drawing inside boxes
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    cutRuns(list);
    // Each list replaces the buffers' contents, because its indices count from its own first
    // vertex.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(ImDrawIdx)), indices_.data(),
                 GL_STREAM_DRAW);
    // An empty box, which no cut drawn below can equal, so the list's first draw sets the scissor.
    PixelBox scissored(-1);
    for (const Run& r : runs_) {
      const ImDrawCmd& cmd = *r.cmd;
      // The UI adds no callbacks, draws no other texture than the atlas, and (without the
      // vertex offset flag, which ES lacks the draw for) ImGui keeps every offset at zero.
      assert(!cmd.UserCallback && cmd.VtxOffset == 0);
      const PixelBox clip = clipBox(cmd, data, framebuffer);
      // The key advances before any run is skipped, which keeps it in step with runs_.
      const PixelBox lies = kept ? keys_[key++].box : clip;
      if (empty(lies)) continue;
      // A run is drawn once for each box it touches. The boxes are disjoint and the scissor keeps
      // each draw to its own, so no translucent pixel is blended twice.
      for (const PixelBox& in : within) {
        if (empty(overlap(lies, in))) continue;
        if (const PixelBox cut = overlap(clip, in); cut != scissored) scissor(scissored = cut, framebuffer);
        if (const GLuint want = r.atlas || !kept ? atlasProgram_.id : flatProgram_.id; want != program) glUseProgram(program = want);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.indexCount), kIndexType,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(r.firstIndex) * sizeof(ImDrawIdx)));
      }
    }
  }
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
}

// After a change of size this returns with keptFbo_ bound, so the caller has to note its own
// framebuffer beforehand and bind it again.
bool UiPass::ensureKept(glm::ivec2 framebuffer) {
  if (!keptTried_) {
    keptTried_ = true;
    keptProgram_.id = shaders_->build("ui-kept", {"ui.vert"}, {"ui.frag"}, "#define KEPT\n");
    if (keptProgram_.id) {
      keptProgram_.pixelToNdc = glGetUniformLocation(keptProgram_.id, "uPixelToNdc");
      glUseProgram(keptProgram_.id);
      glUniform1i(glGetUniformLocation(keptProgram_.id, "uKept"), 0);
      glUseProgram(0);
    }
  }
  if (!keptProgram_.id) return false;
  if (framebuffer == keptSize_) return true;
  if (!keptFbo_) {
    glGenFramebuffers(1, &keptFbo_);
    glGenTextures(1, &keptColor_);
  }
  // Read texel for pixel: nearest, which the rasteriser copies a row at a time.
  glBindTexture(GL_TEXTURE_2D, keptColor_);
  allocateColorTarget(shaders_->dialect(), framebuffer.x, framebuffer.y, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, keptFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, keptColor_, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!complete) Log::error("view: the UI's framebuffer ({}x{}) is incomplete", framebuffer.x, framebuffer.y);
  // A size of zero after a failure makes the next frame try again instead of taking the texture
  // for usable.
  keptSize_ = complete ? framebuffer : glm::ivec2(0);
  // The new storage holds nothing drawn yet, so every tile that holds a run must be drawn.
  damage_.invalidate();
  return complete;
}

void UiPass::layKept(glm::ivec2 framebuffer) {
  quadVertices_.clear();
  quadIndices_.clear();
  // Box corners lie on texel edges, so pixel centres fall on texel centres: column 10 of 1280
  // reads u = 10.5 / 1280.
  const glm::vec2 texel = 1.0f / glm::vec2(framebuffer);
  // Only these tiles are current. A tile whose last run has gone is not cleared, and its old
  // pixels stay in the texture.
  for (const PixelBox& b : damage_.covered()) {
    // Four vertices a box: 16-bit indices reach 16384 boxes, as many as there are tiles in
    // 8192x8192 pixels.
    const auto first = static_cast<ImDrawIdx>(quadVertices_.size());
    // Corners in the order ImGui lays a rectangle, so the pair is the one llvmpipe fills whole;
    // the texture's rows run from the bottom.
    for (const glm::ivec2 c : {glm::ivec2(b.x, b.y), glm::ivec2(b.z, b.y), glm::ivec2(b.z, b.w), glm::ivec2(b.x, b.w)}) {
      const ImVec2 p(static_cast<float>(c.x), static_cast<float>(c.y));
      quadVertices_.push_back({p, ImVec2(p.x * texel.x, 1.0f - p.y * texel.y), IM_COL32_WHITE});
    }
    for (const int k : {0, 1, 2, 0, 2, 3}) quadIndices_.push_back(static_cast<ImDrawIdx>(first + k));
  }
  if (quadIndices_.empty()) return;
  glViewport(0, 0, framebuffer.x, framebuffer.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // The kept colour already carries its alpha. Half-covered red is stored as (0.5, 0, 0, 0.5) and
  // over blue gives (0.5, 0, 0.5); multiplying by alpha again would darken the red to 0.25.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // These corners are in framebuffer pixels, unlike ImGui's, so the scale comes from the
  // framebuffer and there is no origin.
  const float toNdc[4] = {2.0f * texel.x, -2.0f * texel.y, -1.0f, 1.0f};
  glUseProgram(keptProgram_.id);
  glUniform4fv(keptProgram_.pixelToNdc, 1, toNdc);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, keptColor_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadVertices_.size() * sizeof(ImDrawVert)), quadVertices_.data(),
               GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadIndices_.size() * sizeof(ImDrawIdx)),
               quadIndices_.data(), GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quadIndices_.size()), kIndexType, nullptr);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
}

void UiPass::drawKept(const ImDrawData& data, glm::ivec2 framebuffer) {
  if (data.DisplaySize.x <= 0.0f || data.DisplaySize.y <= 0.0f) return;
  // Noted before ensureKept(), which may bind the kept framebuffer.
  GLint target = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  // Without a program or a complete framebuffer the UI is still drawn, only directly.
  if (!ensureKept(framebuffer)) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    draw(data, framebuffer);
    return;
  }
  collectKeys(data, framebuffer);
  damage_.update(keys_, framebuffer);
  // When nothing changed the texture is left alone, and only the laying over below is paid for.
  if (!damage_.damaged().empty()) {
    glBindFramebuffer(GL_FRAMEBUFFER, keptFbo_);
    // glClear obeys the scissor, which spares the tiles that are to be kept.
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    for (const PixelBox& b : damage_.damaged()) {
      scissor(b, framebuffer);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    // All runs that touch a cleared tile are drawn again, changed or not, since the clear took
    // their pixels too.
    drawLists(data, framebuffer, damage_.damaged());
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  layKept(framebuffer);
}

}  // namespace dr

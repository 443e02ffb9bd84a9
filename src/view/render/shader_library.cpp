/*
 * Turns GLSL files into linked programs. build composes the text of both stages, asks the cache
 * for a program kept for exactly that text, and only failing that compiles, links and stores a new
 * one. Errors are logged and come back as 0, and a program returned belongs to the caller. The
 * sources are read even when the cache has the program, because their hash is part of its key.
 */
#include "view/render/shader_library.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets.h"
#include "engine/log.h"

namespace dr {
namespace {

GLuint compile(GLenum kind, const std::string& src, std::string_view label) {
  GLuint s = glCreateShader(kind);
  const char* p = src.data();
  auto len = static_cast<GLint>(src.size());
  // The length is passed along, so GL does not look for a terminating zero.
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

std::string shaderFolder() { return assetPath("shaders"); }

// One hash over the names and contents of the files directly in the folder, so a rename counts as
// a change too. A folder that cannot be opened yields the starting value, not an exception.
uint64_t ShaderLibrary::sourcesHash() const {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
    if (entry.is_regular_file(ec)) files.push_back(entry.path());
  // Directory order is unspecified, and the hash depends on order; sorting makes the same files
  // give the same result on each run.
  std::sort(files.begin(), files.end());
  uint64_t h = kContentHashStart;
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    h = contentHash(path.filename().string(), h);
    h = contentHash(text.str(), h);
  }
  return h;
}

bool ShaderLibrary::compose(std::initializer_list<std::string_view> files, std::string_view defines,
                            std::string& out) const {
  // Header and defines come before the files, so the defines hold in all of them. The files are
  // joined in the order given, and a later one can use what an earlier one declares. On failure
  // `out` is left partly filled.
  out = shaderHeader(dialect_);
  out += defines;
  for (std::string_view name : files) {
    const std::string path = folder_ + "/" + std::string(name);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      Log::error("view: cannot read the shader {}", path);
      return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    out += text.str();
  }
  return true;
}

GLuint ShaderLibrary::build(std::string_view label, std::initializer_list<std::string_view> vertexFiles,
                            std::initializer_list<std::string_view> fragmentFiles, std::string_view defines) const {
  std::string vsText, fsText;
  if (!compose(vertexFiles, defines, vsText) || !compose(fragmentFiles, defines, fsText)) return 0;
  // One kept program per label and set of defines; a change of source replaces it.
  const std::string name = fmt::format("{}-{:08x}", label, contentHash(defines) & 0xffffffffu);
  // The byte between the two stages marks where one ends, so text moved from the end of the vertex
  // stage to the start of the fragment stage changes the hash.
  const uint64_t sourceHash = contentHash(fsText, contentHash(std::string_view("", 1), contentHash(vsText)));
  if (cache_)
    if (GLuint kept = cache_->load(name, sourceHash)) return kept;
  GLuint vs = compile(GL_VERTEX_SHADER, vsText, label);
  // The fragment stage is not tried after a failed vertex stage, so only the vertex shader can be
  // left to delete below.
  GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fsText, label) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    return 0;
  }
  GLuint prog = glCreateProgram();
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  // The hint takes effect at the next link, so it has to be set before glLinkProgram.
  if (cache_) cache_->beforeLink(prog);
  glLinkProgram(prog);
  // Attached shaders are only flagged here; GL frees them when the program is deleted, so callers
  // have just the program to look after.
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
  if (cache_) cache_->store(name, sourceHash, prog);
  return prog;
}

}  // namespace dr

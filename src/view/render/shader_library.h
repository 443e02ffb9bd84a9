#pragma once
// The renderer's GLSL programs, read from the game's shader folder at start: each stage is the
// dialect's header, the program's defines, then one or more files in order. Needs a current GL
// context.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "view/render/gl_dialect.h"
#include "view/render/program_cache.h"

namespace dr {

// Where the game's shaders are.
std::string shaderFolder();

class ShaderLibrary {
public:
  // With a `cache`, programs it kept for the same source are taken from it instead of compiled,
  // and the ones compiled are kept in it.
  ShaderLibrary(std::string folder, GlDialect dialect, const ProgramCache* cache = nullptr)
      : folder_(std::move(folder)), dialect_(dialect), cache_(cache) {}

  // Compiles and links one program. Returns 0 and logs which file is missing or what the
  // compiler says on failure.
  GLuint build(std::string_view label, std::initializer_list<std::string_view> vertexFiles,
               std::initializer_list<std::string_view> fragmentFiles, std::string_view defines = {}) const;
  // A hash of every file in the folder: another set of shaders (an update) hashes otherwise.
  uint64_t sourcesHash() const;
  GlDialect dialect() const { return dialect_; }

private:
  bool compose(std::initializer_list<std::string_view> files, std::string_view defines, std::string& out) const;

  std::string folder_;
  GlDialect dialect_;
  const ProgramCache* cache_;
};

}  // namespace dr

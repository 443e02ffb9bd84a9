#pragma once
// The renderer's GLSL programs, read from the game's shader folder at start: each stage is the
// dialect's header, the program's defines, then one or more files in order. Needs a current GL
// context.
#include <initializer_list>
#include <string>
#include <string_view>

#include "view/render/gl_dialect.h"

namespace dr {

// Where the game's shaders are.
std::string shaderFolder();

class ShaderLibrary {
public:
  ShaderLibrary(std::string folder, GlDialect dialect) : folder_(std::move(folder)), dialect_(dialect) {}

  // Compiles and links one program. Returns 0 and logs which file is missing or what the
  // compiler says on failure.
  GLuint build(std::string_view label, std::initializer_list<std::string_view> vertexFiles,
               std::initializer_list<std::string_view> fragmentFiles, std::string_view defines = {}) const;

private:
  bool compose(std::initializer_list<std::string_view> files, std::string_view defines, std::string& out) const;

  std::string folder_;
  GlDialect dialect_;
};

}  // namespace dr

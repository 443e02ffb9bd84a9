#pragma once
// The procedural textures on the GPU, made once at start, and which one each material shows.
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render.h"
#include "view/render/gl_dialect.h"

namespace dr {

class TextureCache {
public:
  void init();
  void shutdown();

  // The texture of a renderer's first material ("white" without one), cached by material name.
  GLuint forMaterials(const std::vector<Material>& materials);
  GLuint white() const { return white_; }
  GLuint buildingWindows() const { return buildingWindows_; }
  GLuint clouds() const { return clouds_; }

private:
  std::map<std::string, GLuint, std::less<>> textures_;
  std::unordered_map<std::string, GLuint> byMaterial_;
  GLuint white_ = 0, buildingWindows_ = 0, clouds_ = 0;
};

}  // namespace dr

#pragma once
// The procedural textures on the GPU, made once at start, and which one each material shows.
#include <future>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render.h"
#include "view/render/gl_dialect.h"
#include "view/textures.h"

namespace dr {

// One surface texture with its mipmaps (largest first), filtered and repeating as every
// material's is. Needs the GL context; leaves no texture bound.
GLuint uploadSurfaceTexture(const std::vector<TextureImage>& levels);

class TextureCache {
public:
  // Starts making the images and their mipmaps, one worker each, so that they are ready by the time a GL context
  // is; init() waits for them (and starts them itself without a prepare()).
  void prepare();
  // Needs the GL context: uploads the images.
  void init();
  void shutdown();

  // The texture of a renderer's first material ("white" without one), cached by material name.
  GLuint forMaterials(const std::vector<Material>& materials);
  GLuint white() const { return white_; }
  GLuint buildingWindows() const { return buildingWindows_; }
  GLuint clouds() const { return clouds_; }

private:
  std::vector<std::future<std::vector<TextureImage>>> pending_;  // mip chains, in textureNames() order
  std::map<std::string, GLuint, std::less<>> textures_;
  std::unordered_map<std::string, GLuint> byMaterial_;
  GLuint white_ = 0, buildingWindows_ = 0, clouds_ = 0;
};

}  // namespace dr

/*
 * Makes the surface textures' pixels in background jobs and uploads them where the GL context is.
 * prepare() queues one future for each name, init() waits for them in the same order and fills
 * textures_, and forMaterials() then answers from that map. The texture names stay valid until
 * shutdown().
 */
#include "view/render/texture_cache.h"

#include "engine/assets.h"
#include "view/prepare_launch.h"

namespace dr {

GLuint uploadSurfaceTexture(const std::vector<TextureImage>& levels) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  for (std::size_t level = 0; level < levels.size(); ++level) {
    const TextureImage& img = levels[level];
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, img.width, img.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, img.rgba.data());
  }
  // This filter reads the mipmaps and no maximum level is set, so `levels` must run down to 1x1
  // (nine levels for 256x256) or the texture is incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 0);
  return t;
}

void TextureCache::prepare() {
  // A second call must not queue again: init() pairs pending_[i] with names[i].
  if (!pending_.empty()) return;
  for (auto name : textureNames())
    pending_.push_back(prepareInBackground([name] {
      std::optional<TextureImage> baked = bakedTexture(CacheFolder(bakedPath("textures")), name);
      return mipChain(baked ? std::move(*baked) : generateTexture(name));
    }));
}

void TextureCache::init() {
  prepare();
  const std::vector<std::string_view> names = textureNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string_view name = names[i];
    // get() blocks until this image is done, and throws here what its job threw.
    textures_.emplace(std::string(name), uploadSurfaceTexture(pending_[i].get()));
  }
  pending_.clear();
  white_ = textures_.at("white");
  buildingWindows_ = textures_.at("building_windows");
  clouds_ = textures_.at("clouds");
}

void TextureCache::shutdown() {
  for (auto& [n, t] : textures_) glDeleteTextures(1, &t);
  textures_.clear();
  byMaterial_.clear();
  white_ = buildingWindows_ = clouds_ = 0;
}

GLuint TextureCache::forMaterials(const std::vector<Material>& materials) {
  if (materials.empty()) return white_;
  const std::string& name = materials.front().name;
  auto it = byMaterial_.find(name);
  if (it != byMaterial_.end()) return it->second;
  GLuint t = textures_.at(std::string(textureForMaterial(name)));
  byMaterial_.emplace(name, t);
  return t;
}

}  // namespace dr

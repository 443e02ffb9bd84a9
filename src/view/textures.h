#pragma once
// Procedural surface textures, generated once at start from value noise: the materials of the
// terrain and roads get a real surface instead of flat colours. Pure CPU; the renderer uploads.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/cache_file.h"

namespace dr {

struct TextureImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// The textures the view makes: "terrain_grass", "terrain_dirt", "road_asphalt" (lane marks
// along v at u = 0.5, edge lines near u = 0 and 1), "road_dirt", "road_mud", "verge",
// "building_windows" (window cells; alpha = lit room), "clouds" (the day sky's cover, grey),
// "white". Alpha is 1 except where it marks
// a glow.
std::vector<std::string_view> textureNames();
TextureImage generateTexture(std::string_view name, int size = 256);
// The build makes the images once (tools/bake.cpp) into a folder the game ships; a start reads
// them instead of making them. What was made by another version of the generator, or is missing
// or damaged, reads as nothing: the caller then generates it.
bool bakeTexture(const CacheFolder& folder, std::string_view name, int size = 256);
std::optional<TextureImage> bakedTexture(const CacheFolder& folder, std::string_view name, int size = 256);
// The image and each level below it down to 1 x 1, each texel the rounded mean of the (up to)
// four above it: the mipmaps made on the CPU, where a worker thread can make them, rather than
// by the GL driver on the thread that holds the context.
std::vector<TextureImage> mipChain(TextureImage base);
// Which texture a material name shows: its own, one whose surface word it contains ("grass",
// "mud", ...), or "white" for painted parts.
std::string_view textureForMaterial(std::string_view materialName);

}  // namespace dr

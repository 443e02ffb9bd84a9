// Baked terrain heights stand in for sampling only for the very world file they were made from.
#include <gtest/gtest.h>

#include <vector>

#include "scenes/world/world_data.h"
#include "scenes/world/world_terrain.h"

namespace dr {
namespace {

TEST(WorldTerrain, BakedHeightsAreTakenOnlyForTheirOwnWorldFile) {
  const WorldDef def = loadWorldDef(worldFilePath("green"));
  const auto loops = placeLoops(def);
  const RoadIndex index(loops, 16.0f);
  const auto sampled = buildHeightfield(def, loops, index);
  // Heights no sampling gives, so that a copy shows.
  const std::vector<float> marked(sampled->heights.size(), 1234.5f);
  const int nx = sampled->samplesX, nz = sampled->samplesZ;
  struct Case {
    BakedHeights baked;
    bool taken;
  };
  const Case cases[] = {
      {{"green", def.textHash, nx, nz, marked}, true},
      {{"green", def.textHash ^ 1, nx, nz, marked}, false},  // made from another text
      {{"modern", def.textHash, nx, nz, marked}, false},     // another world
      {{"green", def.textHash, nx - 1, nz, std::span<const float>(marked).first(marked.size() - size_t(nz))}, false},
  };
  for (const Case& c : cases) {
    useBakedHeights(std::span<const BakedHeights>(&c.baked, 1));
    const auto hf = buildHeightfield(def, loops, index);
    useBakedHeights({});
    EXPECT_EQ(hf->heights == marked, c.taken) << c.baked.world << " " << c.baked.samplesX;
    if (!c.taken) {
      EXPECT_EQ(hf->heights, sampled->heights);
    }
  }
}

}  // namespace
}  // namespace dr

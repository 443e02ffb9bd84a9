/*
 * Runs three visual effects in small scenes and steps them with fixed frame times, so the results
 * depend on frame counts and not on real time. OneScene registers a builder as "Race", loads it at
 * once and advances it by hand. The builders hand out pointers to the objects they create, which
 * the tests change and read between frames.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/render.h"
#include "race/animationtexture.h"
#include "race/close_obts.h"
#include "race/nitro_effect.h"

namespace dr {
namespace {

struct OneScene {
  Engine engine;
  // The engine takes over the builder, and the builder writes through references to the test's
  // locals. Those are declared before the OneScene, so they outlive it.
  explicit OneScene(std::function<void(Scene&)> build) {
    engine.registerScene("Race", std::move(build));
    engine.loadSceneNow("Race");
  }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine.runFrame(dt);
  }
};

TEST(NitroEffect, BurstWidensTheViewAndShowsTheFlame) {
  Camera* cam = nullptr;
  NitroEffect* fx = nullptr;
  SceneObject* flame = nullptr;
  OneScene t([&](Scene& s) {
    cam = &s.create("Camera").add<Camera>();
    cam->fieldOfView = 60.0f;
    flame = &s.create("NitroEff");
    flame->setActive(false);
    fx = &s.create("PlayerQuad1").add<NitroEffect>();
    fx->cC_Camera = cam;
    fx->NitroEff = flame;
  });
  t.frames(1);  // first frame: no burst
  EXPECT_FALSE(flame->activeSelf());
  EXPECT_FLOAT_EQ(cam->fieldOfView, 60.0f);

  fx->EffectStart = true;
  // The view heads for 150. From 60 the gap is 90, so this frame adds 15 and gives 75.
  t.frames(1);
  // One sixth of the gap at 60 frames per second.
  EXPECT_NEAR(cam->fieldOfView, 60.0f + 90.0f / 6.0f, 1e-3f);
  EXPECT_TRUE(flame->activeSelf());
  float last = cam->fieldOfView;
  // If a sixth of the remaining gap goes in each frame, about 0.3 is still left after these 30, so
  // strict growth can hold to the end of the loop.
  for (int k = 0; k < 30; ++k) {
    t.frames(1);
    EXPECT_TRUE(flame->activeSelf());
    EXPECT_GT(cam->fieldOfView, last);
    EXPECT_LE(cam->fieldOfView, 150.0f);
    last = cam->fieldOfView;
  }

  // A long frame moves it the whole way, never past.
  t.frames(1, 0.3f);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 150.0f);

  fx->EffectStart = false;
  // A value that is neither the start nor the target, so any pull towards 60 or 150 would show.
  cam->fieldOfView = 70.0f;
  t.frames(1);
  EXPECT_FALSE(flame->activeSelf());
  EXPECT_FLOAT_EQ(cam->fieldOfView, 70.0f) << "the effect never restores the view itself";
}

TEST(Animationtexture, ScrollsHalfATexturePerSecond) {
  Renderer* r = nullptr;
  Renderer* other = nullptr;
  Animationtexture* a = nullptr;
  OneScene t([&](Scene& s) {
    SceneObject& banner = s.create("FinishBanner");
    r = &banner.add<Renderer>();
    r->materials.push_back(Material{"banner"});
    a = &banner.add<Animationtexture>();
    // Has a material of the same name, which would scroll too if the two renderers shared it.
    other = &s.create("OtherBanner").add<Renderer>();
    other->materials.push_back(Material{"banner"});
  });
  // 120 frames are two seconds, and half a texture per second backwards gives -1.
  t.frames(120);
  EXPECT_NEAR(a->uvOffset.x, -1.0f, 1e-3f);
  EXPECT_FLOAT_EQ(a->uvOffset.y, 0.0f);
  EXPECT_EQ(r->materials[0].mainTexOffset, a->uvOffset);
  EXPECT_EQ(other->materials[0].mainTexOffset, glm::vec2(0.0f)) << "its own material instance only";

  r->enabled = false;
  const glm::vec2 frozen = r->materials[0].mainTexOffset;
  t.frames(60);
  EXPECT_EQ(r->materials[0].mainTexOffset, frozen);
  EXPECT_NEAR(a->uvOffset.x, -1.5f, 1e-3f) << "keeps counting while the renderer is off";
  r->enabled = true;
  // The offset jumps to the counted value and does not go on from the frozen -1: one more frame
  // takes -1.5 down by 0.5 / 60.
  t.frames(1);
  EXPECT_NEAR(r->materials[0].mainTexOffset.x, -1.5f - 0.5f / 60.0f, 1e-3f);
}

TEST(CloseObts, HidesItsObjectAfterItsDelay) {
  struct Case {
    int time;
    float hiddenBy;
  };
  for (const Case c : {Case{4, 4.0f}, Case{0, 0.0f}, Case{2, 2.0f}}) {
    SceneObject* light = nullptr;
    OneScene t([&](Scene& s) {
      light = &s.create("Quad1");
      light->add<CloseObts>().time = c.time;
    });
    if (c.time > 0) {
      // The delay counts from the first frame.
      while (t.engine.scene()->time() < c.hiddenBy - 0.05f) t.frames(1);
      EXPECT_TRUE(light->activeSelf());
    }
    // The wait above stops about 0.05 s short of the delay; five frames add about 0.083 s and
    // carry it past.
    t.frames(5);
    EXPECT_FALSE(light->activeSelf());
    light->setActive(true);
    // About 6.7 seconds, longer than the longest delay in the table, so a second countdown would
    // hide the object again.
    t.frames(400);
    EXPECT_TRUE(light->activeSelf()) << "the delay runs once";
  }
}

TEST(CloseObts, StartsWhenFirstShown) {
  SceneObject* light = nullptr;
  OneScene t([&](Scene& s) {
    light = &s.create("Quad1");
    light->setActive(false);
    light->add<CloseObts>();
  });
  t.frames(300);  // five seconds hidden
  light->setActive(true);
  t.frames(3 * 60);
  EXPECT_TRUE(light->activeSelf());
  // `time` is left at its default here. Three seconds were not enough, and 65 more frames make
  // about 4.08 seconds, so the default delay ends between the two.
  t.frames(65);
  EXPECT_FALSE(light->activeSelf());
}

}  // namespace
}  // namespace dr

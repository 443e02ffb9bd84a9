// Races reached as a player reaches them, in a real window: from the menu's level select and
// then twice through the pause panel's restart. Each draws the city's buildings, street lights
// and trees as a race started from the command line does: the window's renderer, which drew
// the menu and the races before, draws the very triangles of a renderer that never saw them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/service_set.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/render.h"
#include "scenes/scene_registry.h"
#include "state/keys.h"
#include "support/offscreen_draw.h"
#include "view/render/static_batches.h"
#include "view/view.h"

namespace dr {
namespace {

constexpr float kFrameS = 1.0f / 60.0f;

class RacePropsDrawn : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // A player who has raced before: no first-run card, no instructions.
    engine.prefs().setInt(keys::onlyone, 2);
    engine.prefs().setInt(keys::gameplaystart, 1);
    ViewOptions vo;
    vo.width = 640;
    vo.height = 360;
    view = std::make_unique<View>(engine, vo);
    ASSERT_TRUE(view->open());
    ServiceSetOptions so;
    so.offline = true;
    services = std::make_unique<ServiceSet>(engine, so);
    registerGameScenes(engine, services->services());
    engine.setHooks(view.get());
  }
  void TearDown() override {
    engine.setHooks(nullptr);
    view.reset();
  }

  void frames(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrameS); ++i) engine.runFrame(kFrameS);
  }
  // As the view delivers a click: queued, reaching the button at the top of the next frame.
  void click(const char* path) {
    SceneObject* o = engine.scene()->find(path);
    ASSERT_NE(o, nullptr) << path;
    engine.queuePointer(PointerEventKind::Click, *o);
    frames(0.3f);
  }
  int staticProps() const {
    int n = 0;
    for (auto& o : engine.scene()->objects())
      if (o->isStatic && o->activeInHierarchy())
        if (auto* r = o->get<Renderer>(); r && StaticBatches::batchable(r->mesh)) ++n;
    return n;
  }
  void expectPropsDrawn(const char* how) {
    ASSERT_EQ(engine.sceneName(), "Race") << how;
    frames(1.0f);
    ASSERT_GT(staticProps(), 50) << how << ": level 1 is raced in the city";
    SceneRenderer fresh;
    ASSERT_TRUE(fresh.init());
    test::drawOffscreen(fresh, *engine.scene(), engine.qualityLevel(), view->drawableSize());
    EXPECT_EQ(view->renderStats().triangles, fresh.stats().triangles) << how;
    EXPECT_EQ(view->renderStats().drawCalls, fresh.stats().drawCalls) << how;
  }

  Engine engine;
  std::unique_ptr<View> view;
  std::unique_ptr<ServiceSet> services;
};

TEST_F(RacePropsDrawn, ThroughTheMenuAndTwoRestarts) {
  engine.loadSceneNow("Menu");
  frames(0.5f);
  click("OpenLevelScr");
  click("Level1");
  click("loadScene");
  expectPropsDrawn("through the menu");
  for (const char* how : {"after one restart", "after two restarts"}) {
    click("HUD/PauseBtn");
    click("PauseSetting/RestartBtn");
    expectPropsDrawn(how);
  }
}

}  // namespace
}  // namespace dr

// The vehicle on the menu's display stand is seen whole behind the main panel: the rider's helmet,
// projected through the menu's camera as the renderer projects it, lies under no button of the
// panel, on every screen shape from a 4:3 tablet to a 21:9 phone and as the stand turns.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/ui_layout.h"
#include "menu/scene_fixture.h"
#include "view/render/frame_view.h"

namespace dr::test {
namespace {

// The helmet in the rider's own frame (the rider mesh): its centre and its top.
constexpr glm::vec3 kHelmetCentre{0.0f, 1.58f, 0.05f};
constexpr glm::vec3 kHelmetTop{0.0f, 1.74f, 0.05f};

class MenuBackdrop : public SceneFixture {};

TEST_F(MenuBackdrop, TheRiderOnTheStandIsClearOfTheMainPanelsButtons) {
  prefs().setInt(keys::onlyone, 2);
  load("Menu");
  ASSERT_TRUE(shown("MenuScr"));
  // The promotion's own button shows once a record arrives.
  obj("CustomBtn").setActive(true);
  const Camera* camera = obj("MenuCamera").get<Camera>();
  ASSERT_NE(camera, nullptr);
  SceneObject& stand = obj("GarageStand");
  SceneObject* rider = nullptr;
  for (auto& o : scene().objects())
    if (o->name() == "Rider" && o->activeInHierarchy()) rider = o.get();
  ASSERT_NE(rider, nullptr);
  std::vector<const Button*> buttons;
  for (auto& o : scene().objects())
    if (o->activeInHierarchy() && o->get<Button>()) buttons.push_back(o->get<Button>());
  ASSERT_GT(buttons.size(), 10u);

  for (glm::vec2 window : {glm::vec2{640, 480}, glm::vec2{854, 480}, glm::vec2{1280, 720}, glm::vec2{2400, 1080},
                           glm::vec2{2520, 1080}}) {
    const UiLayout layout = UiLayout::fit(window);
    const glm::mat4 viewProj = frameView(camera, glm::ivec2(window), 400.0f).viewProj;
    for (float turnDeg : {0.0f, 90.0f, 180.0f, 270.0f}) {
      stand.localRotation = glm::angleAxis(glm::radians(turnDeg), glm::vec3(0, 1, 0));
      for (glm::vec3 local : {kHelmetCentre, kHelmetTop}) {
        const glm::vec4 clip = viewProj * rider->worldMatrix() * glm::vec4(local, 1.0f);
        ASSERT_GT(clip.w, 0.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        const glm::vec2 at{(ndc.x * 0.5f + 0.5f) * window.x, (0.5f - ndc.y * 0.5f) * window.y};
        ASSERT_TRUE(at.x > 0 && at.y > 0 && at.x < window.x && at.y < window.y)
            << "the helmet is off a " << window.x << "x" << window.y << " screen";
        for (const Button* b : buttons) {
          const WidgetRect r = layout.place(*b);
          const bool under = at.x >= r.min.x && at.y >= r.min.y && at.x <= r.min.x + r.size.x && at.y <= r.min.y + r.size.y;
          EXPECT_FALSE(under) << b->object().name() << " covers the rider's helmet on " << window.x << "x" << window.y
                              << " with the stand turned " << turnDeg << " degrees";
        }
      }
    }
  }
}

}  // namespace
}  // namespace dr::test

// Every button of every screen file, placed by the layout the drawer uses, is a touch target of
// at least 48 px on the smallest phone screen the game supports (854x480), hidden ones included:
// each is shown at some point.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "scenes/screens/screen_builder.h"
#include "scenes/screens/screen_file.h"
#include "engine/ui_layout.h"

namespace dr {
namespace {

constexpr float kSmallestTarget = 48.0f;

std::vector<std::string> shippedScreens() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(DR_TEST_DIR "/../assets/screens"))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  return names;
}

TEST(TouchTargets, EveryButtonIsAtLeast48PixelsOnAn854x480Screen) {
  const std::vector<std::string> names = shippedScreens();
  ASSERT_GE(names.size(), 7u);
  const UiLayout layout = UiLayout::fit({854.0f, 480.0f});
  for (const std::string& name : names) {
    Engine engine;
    Scene scene(engine, "Test");
    buildScreen(scene, loadScreen(name));
    int buttons = 0;
    for (auto& o : scene.objects()) {
      const Button* b = o->get<Button>();
      if (!b) continue;
      ++buttons;
      const WidgetRect r = layout.place(*b);
      EXPECT_GE(r.size.x, kSmallestTarget) << name << ": " << o->name() << " is " << r.size.x << " px wide";
      EXPECT_GE(r.size.y, kSmallestTarget) << name << ": " << o->name() << " is " << r.size.y << " px tall";
    }
    EXPECT_GT(buttons, 0) << name;
  }
}

}  // namespace
}  // namespace dr

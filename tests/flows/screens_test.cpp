// The game's screens as a player sees them: the real binary draws each scene under the X server
// the suite runs, saves a screenshot, and the picture must be a drawn screen (not a blank or a
// single flat colour) with a known button painted where the scene's own layout puts it.
#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "fault_process.h"
#include "menu/scene_fixture.h"
#include "scenes/scene_registry.h"
#include "view/ui_drawer.h"
#include "engine/ui_layout.h"

namespace dr::test {
namespace {

namespace fs = std::filesystem;
using fault::ChildOptions;
using fault::ChildResult;
using fault::runChild;
using fault::ScratchDir;

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  glm::ivec3 at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

Image loadPng(const fs::path& file) {
  Image img;
  int n = 0;
  unsigned char* data = stbi_load(file.c_str(), &img.w, &img.h, &n, 3);
  if (!data) return img;
  img.rgb.assign(data, data + static_cast<std::size_t>(img.w) * static_cast<std::size_t>(img.h) * 3);
  stbi_image_free(data);
  return img;
}

struct Screen {
  const char* title;
  std::vector<std::string> args;  // the scene and the state that leads to it
  const char* script;             // clicks, or empty
  const char* widget;             // a button on top at the moment of the shot
  const char* prepare;            // what the in-process copy of the game loads to read the layout
};

void PrintTo(const Screen& c, std::ostream* os) { *os << c.title; }

// Xvfb's default screen is bigger than the window; 854x480 checks the scaling as well.
constexpr int kWidth = 854, kHeight = 480;

class ScreensTest : public SceneFixture, public ::testing::WithParamInterface<Screen> {
protected:
  // The button's window rectangle from the scene as built, mapped as the drawer maps it.
  std::pair<glm::vec2, glm::vec2> buttonRect(const Screen& sc, glm::ivec3& expected) {
    registerGameScenes(engine, services);
    load(sc.prepare);
    SceneObject* o = scene().find(sc.widget);
    EXPECT_NE(o, nullptr) << sc.widget;
    if (!o) return {};
    const Button* b = o->get<Button>();
    EXPECT_NE(b, nullptr) << sc.widget;
    if (!b) return {};
    const ImVec4 c = b->color == glm::vec4(1.0f) ? ImGui::ColorConvertU32ToFloat4(palette::kAccent)
                                                 : ImVec4(b->color.r, b->color.g, b->color.b, b->color.a);
    expected = glm::ivec3(glm::vec3(c.x, c.y, c.z) * 255.0f + 0.5f);
    const UiLayout layout = UiLayout::fit({static_cast<float>(kWidth), static_cast<float>(kHeight)});
    const WidgetRect r = layout.place(*b);
    return {r.min, r.min + r.size};
  }
};

TEST_P(ScreensTest, ShowsADrawnScreenWithItsButtonInPlace) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  const Screen& sc = GetParam();
  ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);

  ScratchDir dir(std::string("screens_") + sc.title);
  const fs::path shot = dir / "shot.png";
  std::vector<std::string> args{"--data-dir", (dir / "data").string(), "--width", std::to_string(kWidth),
                                "--height", std::to_string(kHeight), "--screenshot", shot.string()};
  args.insert(args.end(), sc.args.begin(), sc.args.end());
  if (*sc.script) {
    const fs::path script = dir / "script.txt";
    std::ofstream(script) << sc.script << "\n";
    args.insert(args.end(), {"--script", script.string()});
  }
  ChildOptions options;
  options.timeoutS = 25.0;
  const ChildResult r = runChild(args, options);
  ASSERT_EQ(r.code, 0) << r.err;
  const Image img = loadPng(shot);
  ASSERT_EQ(img.w, kWidth) << r.err;
  ASSERT_EQ(img.h, kHeight);

  std::unordered_map<uint32_t, int> counts;
  int most = 0;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      const glm::ivec3 p = img.at(x, y);
      most = std::max(most, ++counts[static_cast<uint32_t>(p.r << 16 | p.g << 8 | p.b)]);
    }
  EXPECT_GE(counts.size(), 50u) << "too few colours: a blank screen";
  EXPECT_LE(most, img.w * img.h * 9 / 10) << "one colour fills the screen";

  glm::ivec3 expected{};
  const auto [a, b] = buttonRect(sc, expected);
  // Inside the face, left of any label, clear of the rounded corners and the pressed lip.
  const float lip = std::max(2.0f, 5.0f * UiLayout::fit({kWidth, kHeight}).scale);
  const int x = static_cast<int>(a.x + std::min(8.0f, (b.x - a.x) * 0.1f));
  const int y = static_cast<int>((a.y + b.y - lip) * 0.5f);
  ASSERT_TRUE(x >= 0 && y >= 0 && x < img.w && y < img.h) << sc.widget;
  const glm::ivec3 got = img.at(x, y);
  const glm::ivec3 d = glm::abs(got - expected);
  EXPECT_LE(std::max({d.r, d.g, d.b}), 28) << sc.widget << " at " << x << "," << y << ": got " << got.r << ","
                                           << got.g << "," << got.b << " expected " << expected.r << ","
                                           << expected.g << "," << expected.b;
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, ScreensTest,
    ::testing::Values(
        // A fresh saved game: the language card over the settings card.
        Screen{"MenuFirstRun", {"--frames", "30"}, "", "LangEnglish", "Menu"},
        Screen{"MenuLevelSelect", {"--set", "onlyone=int:2", "--seconds", "1.2"}, "Menu 0.3 click OpenLevelScr",
               "loadScene", "Menu"},
        // The first race opens on its instructions, in front of the start counter.
        Screen{"Race", {"--race", "1", "--frames", "30"}, "", "InstructionOkBtn", "Race"},
        Screen{"Ending", {"--scene", "Ending", "--set", "PlayerPosition=int:2", "--seconds", "3"}, "", "MenuBtn",
               "Ending"}),
    [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace dr::test

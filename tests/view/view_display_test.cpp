// The view on a real display (Xvfb in the suite): a frame of the demo scene is drawn, not blank,
// with the button where the layout puts it; pointer clicks reach the button's operations.
// DR_VIEW_SHOTS=<dir> also saves the demo at every quality level and prints the frame rates.
#include <gtest/gtest.h>

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#include <optional>
#include <set>

#include "demo_scene.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "support/offscreen_draw.h"
#include "view/game_icon.h"
#include "view/meshes.h"
#include "view/render/shader_library.h"
#include "view/rasteriser_threads.h"
#include "view/render/ui_pass.h"
#include "view/renderer.h"
#include "view/ui_drawer.h"
#include "view/ui_fonts.h"
#include "view/view.h"

namespace dr {
namespace {

using test::drawOffscreen;

bool haveDisplay() { return std::getenv("DISPLAY") != nullptr; }

struct Pixels {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  glm::ivec3 at(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2]};
  }
};

class ViewOnDisplay : public ::testing::Test {
protected:
  void SetUp() override {
    if (!haveDisplay()) GTEST_SKIP() << "no DISPLAY";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  void build(test::DemoOptions o, int w, int h) {
    open([o](Scene& s) { test::buildDemoScene(s, o); }, w, h);
  }
  void open(std::function<void(Scene&)> builder, int w, int h) {
    engine.registerScene("Demo", std::move(builder));
    engine.loadSceneNow("Demo");
    ViewOptions vo;
    vo.width = w;
    vo.height = h;
    vo.keepLastFrame = true;
    view = std::make_unique<View>(engine, vo);
    ASSERT_TRUE(view->open());
    engine.setHooks(view.get());
  }
  Pixels frame() {
    engine.runFrame(1.0f / 60.0f);
    Pixels p;
    p.rgba = view->readPixels(p.w, p.h);
    return p;
  }
  void TearDown() override {
    engine.setHooks(nullptr);
    view.reset();
  }
  Engine engine;
  std::unique_ptr<View> view;
};

TEST_F(ViewOnDisplay, DrawsTheSceneAndTheButtonWhereTheLayoutPutsIt) {
  build({.terrainCells = 80}, 640, 360);
  Pixels p = frame();
  ASSERT_EQ(p.w, view->drawableSize().x);
  ASSERT_GT(p.w, 0);

  std::set<int> colours;
  for (int y = 0; y < p.h; y += 3)
    for (int x = 0; x < p.w; x += 3) {
      glm::ivec3 c = p.at(x, y) / 16;
      colours.insert(c.r * 256 + c.g * 16 + c.b);
    }
  EXPECT_GT(colours.size(), 60u) << "a frame of sky, terrain, props and UI has many colours";

  // The button's face, a little above its centre (clear of the label), in the accent colour.
  float k = static_cast<float>(p.w) / 1280.0f;
  glm::vec2 c = (test::kDemoButtonPos + glm::vec2(test::kDemoButtonSize.x * 0.85f, test::kDemoButtonSize.y * 0.2f)) * k;
  glm::ivec3 got = p.at(static_cast<int>(c.x), static_cast<int>(c.y));
  ImVec4 want = ImGui::ColorConvertU32ToFloat4(palette::kAccent);
  EXPECT_NEAR(got.r, want.x * 255, 30);
  EXPECT_NEAR(got.g, want.y * 255, 30);
  EXPECT_NEAR(got.b, want.z * 255, 30);
  // The locked button is greyed, not orange.
  glm::vec2 lc = glm::vec2(560 + 300 * 0.85f, 560 + 110 * 0.2f) * k;
  glm::ivec3 grey = p.at(static_cast<int>(lc.x), static_cast<int>(lc.y));
  EXPECT_LT(std::abs(grey.r - grey.b), 40);
  // Nothing of the disabled canvas shows (its button would be magenta over everything).
  EXPECT_FALSE(p.at(5, p.h - 5).r > 200 && p.at(5, p.h - 5).b > 200 && p.at(5, p.h - 5).g < 60);
}

TEST_F(ViewOnDisplay, NightShowsLitWindowsAndLampPools) {
  build({.terrainCells = 80, .night = true, .ui = false}, 640, 360);
  Pixels p = frame();
  long bright = 0, dark = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      glm::ivec3 c = p.at(x, y);
      int l = (c.r + c.g + c.b) / 3;
      bright += l > 150;
      dark += l < 40;
    }
  EXPECT_GT(dark, static_cast<long>(p.w) * p.h / 3) << "a night frame is mostly dark";
  EXPECT_GT(bright, 40) << "windows, lamps and their pools glow";
}

// The first frame's rehearsals outlast the window's opening (they run on while the first scene
// loads): a window closed before its first frame, with them still at work on their contexts,
// neither hangs nor breaks the next window, which opens and draws.
TEST_F(ViewOnDisplay, AWindowClosedBeforeItsFirstFrameLetsItsRehearsalsGo) {
  build({.terrainCells = 40, .ui = false}, 320, 180);
  engine.setHooks(nullptr);
  view.reset();
  ViewOptions vo;
  vo.width = 320;
  vo.height = 180;
  vo.keepLastFrame = true;
  view = std::make_unique<View>(engine, vo);
  ASSERT_TRUE(view->open());
  engine.setHooks(view.get());
  Pixels p = frame();
  ASSERT_GT(p.w, 0);
  std::set<uint32_t> colours;
  for (std::size_t i = 0; i < p.rgba.size(); i += 4 * 7) colours.insert(p.rgba[i] << 16 | p.rgba[i + 1] << 8 | p.rgba[i + 2]);
  EXPECT_GT(colours.size(), 20u) << "sky and terrain, not an empty window";
}

TEST_F(ViewOnDisplay, ScreenshotIsAPng) {
  build({.terrainCells = 40}, 640, 360);
  frame();
  auto path = std::filesystem::temp_directory_path() / "dr_view_test" / "shot.png";
  std::filesystem::remove(path);
  ASSERT_TRUE(view->saveScreenshot(path.string()));
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

// Props that never move are baked into batches after their first frame; switching one off
// bakes them again without it, and the others go on being drawn.
TEST_F(ViewOnDisplay, StaticPropsStayDrawnWhenOneIsSwitchedOff) {
  std::vector<SceneObject*> trees;
  open([&trees](Scene& s) {
    SceneObject& cam = s.create("Camera");
    cam.localPosition = {0.0f, 2.0f, -20.0f};
    cam.add<Camera>();
    for (int i = 0; i < 4; ++i) {
      SceneObject& t = s.create("Tree");
      t.localPosition = {-6.0f + 4.0f * static_cast<float>(i), 0.0f, 0.0f};
      t.isStatic = true;
      auto& r = t.add<Renderer>();
      r.mesh = "tree_pine";
      r.materials.push_back({"foliage", glm::vec4(1.0f), {}});
      trees.push_back(&t);
    }
  }, 320, 180);
  engine.setQualityLevel(1);  // no shadow map: the count is the lit pass's alone
  const long tree = static_cast<long>(buildProceduralMesh("tree_pine")->triangleCount());
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(view->renderStats().triangles, 4 * tree);
  trees[1]->setActive(false);
  for (int i = 0; i < 3; ++i) {
    frame();
    if (i > 0) {
      EXPECT_EQ(view->renderStats().triangles, 3 * tree) << "frame " << i << " after the switch";
    }
  }
}

// Static props are drawn without their back faces, loose in the first frame and baked after. A
// prop mirrored by its scale comes inside out, and would show its far side's inner faces: it must
// look as it does drawn as a moving prop, with both faces.
TEST_F(ViewOnDisplay, AMirroredStaticPropLooksAsAMovingOneDoes) {
  bool still = false;
  open([&](Scene& s) {
         SceneObject& cam = s.create("Camera");
         cam.add<Camera>();
         cam.setPosition({0.0f, 1.0f, -4.0f});
         SceneObject& rock = s.create("Rock");
         rock.isStatic = still;
         rock.localScale = {-2.5f, 2.5f, 2.5f};
         rock.add<Renderer>().mesh = "rock";
       },
       320, 180);
  const glm::ivec2 size{320, 180};
  SceneRenderer r;
  ASSERT_TRUE(r.init());
  auto picture = [&](bool isStatic, int frames) {
    still = isStatic;
    engine.loadSceneNow("Demo");
    return drawOffscreen(r, *engine.scene(), 1, size, frames);
  };
  for (int frames : {1, 2}) {
    const std::vector<uint8_t> want = picture(false, frames), got = picture(true, frames);
    int rock = 0, differ = 0;
    for (std::size_t i = 0; i < want.size(); i += 4) {
      rock += want[i] + want[i + 1] + want[i + 2] < 350;  // darker than the sky
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(want[i + c]) - int(got[i + c])) > 24) {
          ++differ;
          break;
        }
    }
    EXPECT_GT(rock, 2000) << "frame " << frames;
    EXPECT_LT(differ, rock / 100) << "frame " << frames << (frames == 1 ? " (loose)" : " (baked)");
  }
}

// The sky is drawn along each pixel's own view ray: under a camera tilted up and rolled, the
// horizon (a green sky above, a red fog below) runs where the camera's geometry puts it.
TEST_F(ViewOnDisplay, TheSkysHorizonIsWhereTheCameraSeesIt) {
  static const SkyMaterial sky{"SkyboxNight", true, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
  const glm::quat tilt = glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 0, 1)) *
                         glm::angleAxis(glm::radians(-12.0f), glm::vec3(1, 0, 0));
  open([&](Scene& s) {
         s.renderSettings.skybox = &sky;
         SceneObject& cam = s.create("Camera");
         cam.add<Camera>();
         cam.setRotation(tilt);
       },
       320, 180);
  const glm::ivec2 size{320, 180};
  SceneRenderer r;
  ASSERT_TRUE(r.init());
  const std::vector<uint8_t> rgba = drawOffscreen(r, *engine.scene(), 4, size);
  const glm::vec3 f = tilt * glm::vec3(0, 0, 1), up = tilt * glm::vec3(0, 1, 0);
  const glm::vec3 right = glm::normalize(glm::cross(f, up)), u = glm::cross(right, f);
  const float t = std::tan(glm::radians(60.0f) * 0.5f), aspect = 320.0f / 180.0f;
  int below = 0, above = 0, wrong = 0;
  for (int y = 0; y < size.y; y += 3)
    for (int x = 0; x < size.x; x += 3) {
      const glm::vec2 ndc = (glm::vec2(x, y) + 0.5f) / glm::vec2(size) * 2.0f - 1.0f;  // rows run bottom-up
      const float h = glm::normalize(f + ndc.x * t * aspect * right + ndc.y * t * u).y;
      const uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size.x + x) * 4];
      const bool fog = p[0] > p[1] + 60 && p[0] > p[2] + 60;
      if (h < -0.12f) ++below, wrong += !fog;
      else if (h > 0.03f) ++above, wrong += fog;
    }
  EXPECT_GT(below, 300) << "the camera sees the ground's side of the horizon";
  EXPECT_GT(above, 300);
  EXPECT_EQ(wrong, 0) << "pixels on the wrong side of the horizon";
}

// The renderer's ES 3.0 / WebGL2 form (its shader header, one draw per range where ES has no
// multi-draw) draws the same picture as the desktop form. Desktop GL compiles ES shaders where it
// has ARB_ES3_compatibility.
TEST_F(ViewOnDisplay, EsDialectDrawsTheSamePicture) {
  build({.terrainCells = 80, .night = true, .ui = false}, 320, 180);
  if (epoxy_gl_version() < 43 && !epoxy_has_gl_extension("GL_ARB_ES3_compatibility"))
    GTEST_SKIP() << "this GL cannot compile ES shaders";
  SceneRenderer core(GlDialect::Core33), es(GlDialect::Es30);
  ASSERT_TRUE(core.init());
  ASSERT_TRUE(es.init());
  const glm::ivec2 size{320, 180};
  for (int quality : {1, 4}) {
    std::vector<uint8_t> want = drawOffscreen(core, *engine.scene(), quality, size);
    std::vector<uint8_t> got = drawOffscreen(es, *engine.scene(), quality, size);
    EXPECT_GT(core.stats().drawCalls, 10) << "quality " << quality;
    EXPECT_EQ(es.stats().triangles, core.stats().triangles) << "quality " << quality;
    long differ = 0;
    for (std::size_t i = 0; i < want.size(); ++i) differ += want[i] != got[i];
    EXPECT_EQ(differ, 0) << "quality " << quality;
  }
}

// Baked props cast the shadows they cast one by one: the batches go into the sun's map under
// their own (identity) model matrix, not whatever the last caster left set.
TEST_F(ViewOnDisplay, BakedPropsCastTheSameShadows) {
  build({.terrainCells = 80, .ui = false}, 320, 180);
  for (auto& o : engine.scene()->objects())
    if (o->name() == "Prop" || o->name() == "Fence") o->isStatic = true;
  const glm::ivec2 size{320, 180};
  SceneRenderer single, baked;
  ASSERT_TRUE(single.init());
  ASSERT_TRUE(baked.init());
  std::vector<uint8_t> want = drawOffscreen(single, *engine.scene(), 3, size, 1);
  std::vector<uint8_t> got = drawOffscreen(baked, *engine.scene(), 3, size, 3);
  // Baking moves the normals' transform to the CPU: a few pixels may round the other way.
  long differ = 0;
  for (std::size_t i = 0; i < want.size(); i += 4)
    for (int k = 0; k < 3; ++k)
      if (std::abs(want[i + k] - got[i + k]) > 6) {
        ++differ;
        break;
      }
  EXPECT_LT(differ, static_cast<long>(want.size() / 4 / 1000)) << "pixels that differ";
}

// The levels with the sun's map light what lies beyond it without the map: a renderer that
// started at such a level has that program too, and draws what one used at a lower level first does.
TEST_F(ViewOnDisplay, AMappedLevelDrawsBeyondItsMapFromTheStart) {
  build({.ui = false}, 320, 180);
  const glm::ivec2 size{320, 180};
  SceneRenderer fresh, used;
  ASSERT_TRUE(fresh.init({}, 3));
  ASSERT_TRUE(used.init({}, 1));
  drawOffscreen(used, *engine.scene(), 1, size);
  std::vector<uint8_t> want = drawOffscreen(used, *engine.scene(), 3, size);
  EXPECT_TRUE(drawOffscreen(fresh, *engine.scene(), 3, size) == want);
}

// A scene load usually makes the new scene where the old one was, and its objects where the
// old one's were. The new scene's props are drawn, where it puts them, as a renderer that never
// saw the old scene draws them: after a scene without props (the menu), and after one with the
// same props elsewhere.
TEST_F(ViewOnDisplay, ASceneMadeInPlaceOfTheLastDrawsItsOwnProps) {
  open([](Scene&) {}, 320, 180);
  engine.setQualityLevel(1);
  auto trees = [this](Scene& s, int count, float x) {
    SceneObject& cam = s.create("Camera");
    cam.localPosition = {0.0f, 2.0f, -20.0f};
    cam.add<Camera>();
    for (int i = 0; i < count; ++i) {
      SceneObject& t = s.create("Tree");
      t.localPosition = {x + 3.0f * static_cast<float>(i), 0.0f, 0.0f};
      t.isStatic = true;
      auto& r = t.add<Renderer>();
      r.mesh = "tree_pine";
      r.materials.push_back({"foliage", glm::vec4(1.0f), {}});
    }
  };
  struct Before {
    const char* name;
    int trees;
  };
  const glm::ivec2 size{320, 180};
  for (const Before before : {Before{"no props", 0}, Before{"the same props elsewhere", 4}}) {
    SceneRenderer seen;
    ASSERT_TRUE(seen.init());
    std::optional<Scene> scene;
    scene.emplace(engine, "Old");
    trees(*scene, before.trees, -12.0f);
    drawOffscreen(seen, *scene, 1, size, 3);
    const Scene* oldAddress = &*scene;
    scene.reset();
    scene.emplace(engine, "New");
    ASSERT_EQ(&*scene, oldAddress);
    trees(*scene, 4, 2.0f);
    const std::vector<uint8_t> got = drawOffscreen(seen, *scene, 1, size, 3);
    SceneRenderer fresh;
    ASSERT_TRUE(fresh.init());
    const std::vector<uint8_t> want = drawOffscreen(fresh, *scene, 1, size, 3);
    EXPECT_EQ(seen.stats().triangles, fresh.stats().triangles) << "after " << before.name;
    EXPECT_TRUE(got == want) << "after " << before.name;
  }
}

// A scene builder's mesh lives on the GPU alone once drawn: made once for every scene that
// shares its source, let go on the CPU after the upload, and still drawn frame after frame.
TEST_F(ViewOnDisplay, ABuildersMeshIsMadeOnceAndLeftOnlyOnTheGpu) {
  open([](Scene&) {}, 320, 180);
  int made = 0;
  std::weak_ptr<const MeshData> lastMade;
  auto source = std::make_shared<const MeshSource>([&] {
    ++made;
    std::shared_ptr<const MeshData> m = test::makeTerrain(40, 1.5f, 16);
    lastMade = m;
    return m;
  });
  auto ground = [&source](Scene& s) {
    SceneObject& cam = s.create("Camera");
    cam.localPosition = {0.0f, 12.0f, -25.0f};
    cam.localRotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    cam.add<Camera>();
    SceneObject& g = s.create("Ground");
    g.add<Renderer>().materials.push_back({"terrain_grass", glm::vec4(1.0f), {}});
    g.add<MeshFilter>().source = source;
  };
  SceneRenderer r;
  ASSERT_TRUE(r.init());
  for (const char* name : {"First", "Second"}) {
    Scene scene(engine, name);
    ground(scene);
    drawOffscreen(r, scene, 1, {320, 180}, 3);
    EXPECT_GT(r.stats().triangles, 0) << name;
  }
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(lastMade.expired()) << "the CPU copy outlived its upload";
}

// Programs kept between runs draw what compiled ones draw. A start takes them as they are
// (no file is written again: each keeps its inode, which a rewrite through rename changes); a kept file that is damaged, cut short or another program's is
// compiled again and replaced, and the replacement is taken by the start after.
TEST_F(ViewOnDisplay, KeptProgramsDrawTheSamePictureAndBadOnesAreMadeAgain) {
  namespace fs = std::filesystem;
  build({.terrainCells = 80, .ui = false}, 320, 180);
  const fs::path folder = fs::temp_directory_path() / ("dr_programs_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  const glm::ivec2 size{320, 180};
  auto pictures = [&](const std::string& cacheFolder) {
    SceneRenderer r;
    EXPECT_TRUE(r.init(cacheFolder));
    std::vector<std::vector<uint8_t>> out;
    for (int quality : {1, 3}) out.push_back(drawOffscreen(r, *engine.scene(), quality, size));
    return out;
  };
  auto files = [&] {
    std::map<std::string, ino_t> out;
    if (fs::exists(folder))
      for (const auto& e : fs::directory_iterator(folder)) {
        struct stat st {};
        ::stat(e.path().c_str(), &st);
        out[e.path().filename().string()] = st.st_ino;
      }
    return out;
  };
  const auto want = pictures("");
  const auto made = (pictures(folder.string()), files());
  if (made.empty()) GTEST_SKIP() << "this driver hands back no programs";

  EXPECT_EQ(pictures(folder.string()), want) << "from kept programs";
  EXPECT_EQ(files(), made) << "kept programs are taken, not made again";

  // Each file spoilt in one of three ways, in turn.
  int n = 0;
  const fs::path other = folder / made.rbegin()->first;
  for (const auto& [name, inode] : made) {
    const fs::path p = folder / name;
    if (n % 3 == 0) fs::resize_file(p, fs::file_size(p) / 2);
    if (n % 3 == 1) {
      std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(static_cast<std::streamoff>(fs::file_size(p) - 7));
      f.put('\x5a');
    }
    if (n % 3 == 2 && p != other) fs::copy_file(other, p, fs::copy_options::overwrite_existing);
    ++n;
  }
  const auto spoilt = files();
  EXPECT_EQ(pictures(folder.string()), want) << "after the files were spoilt";
  const auto mended = files();
  for (const auto& [name, inode] : mended) {
    if (folder / name != other) {
      EXPECT_NE(inode, spoilt.at(name)) << name << " is made again";
    }
  }
  EXPECT_EQ(pictures(folder.string()), want);
  EXPECT_EQ(files(), mended) << "the programs made again are taken";
  fs::remove_all(folder);
}

// An ImGui context of the test's own over a `size` screen, with the game's fonts. ImGui keeps the
// context that was current when it makes another, so the view's is made current again by hand.
struct OwnUi {
  explicit OwnUi(glm::ivec2 size)
      : view(ImGui::GetCurrentContext()), fonts(buildUiFonts(1.0f)), context(ImGui::CreateContext(fonts.atlas.get())) {
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(static_cast<float>(size.x), static_cast<float>(size.y));
    io.DeltaTime = 1.0f / 60.0f;
  }
  ~OwnUi() {
    ImGui::DestroyContext(context);
    ImGui::SetCurrentContext(view);
  }
  OwnUi(const OwnUi&) = delete;
  OwnUi& operator=(const OwnUi&) = delete;

  ImGuiContext* view;
  UiFonts fonts;
  ImGuiContext* context;
};

// The UI pass draws what ImGui's own OpenGL backend draws, pixel for pixel and in both dialects:
// glyphs at the size the UI shrinks them to and thick lines (both read from the atlas), flat
// boxes square and rounded, opaque and translucent, their outlines, a circle, a gradient, and a
// command clipped to part of the screen, each over what was drawn before it.
TEST_F(ViewOnDisplay, TheUiPassDrawsWhatImGuisBackendDraws) {
  build({.terrainCells = 8, .ui = false}, 64, 64);
  const glm::ivec2 size{320, 180};
  OwnUi own(size);
  UiFonts& fonts = own.fonts;
  ImGuiIO& io = ImGui::GetIO();
  UiPass core, es;
  ASSERT_TRUE(core.init(ShaderLibrary(shaderFolder(), GlDialect::Core33), *fonts.atlas));
  const bool esShaders = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_ES3_compatibility");
  if (esShaders) {
    ASSERT_TRUE(es.init(ShaderLibrary(shaderFolder(), GlDialect::Es30), *fonts.atlas));
  }
  // Last, so that the draw lists name the backend's texture; the passes bind their own.
  ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 330 core"));
  ImGui_ImplOpenGL3_NewFrame();

  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::Begin("##shapes", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(320, 180), IM_COL32(30, 60, 90, 255), IM_COL32(200, 120, 40, 255),
                              IM_COL32(20, 160, 60, 255), IM_COL32(90, 20, 120, 255));
  dl->AddRectFilled(ImVec2(12.3f, 10.6f), ImVec2(190.2f, 96.7f), IM_COL32(16, 20, 30, 170), 12.0f);
  dl->AddRect(ImVec2(12.3f, 10.6f), ImVec2(190.2f, 96.7f), IM_COL32(240, 140, 40, 255), 12.0f, 0, 2.0f);
  dl->AddRectFilled(ImVec2(200, 20), ImVec2(300, 70), IM_COL32(60, 200, 90, 255), 8.0f);
  dl->AddRectFilled(ImVec2(210, 110), ImVec2(260, 160), IM_COL32(220, 60, 50, 255));
  dl->AddCircleFilled(ImVec2(250, 130), 22.5f, IM_COL32(250, 250, 250, 120));
  dl->AddLine(ImVec2(20, 170), ImVec2(180, 110), IM_COL32(255, 220, 0, 230), 3.0f);
  ImFont* font = fonts.fonts[static_cast<int>(TextStyle::Title)] ? fonts.fonts[static_cast<int>(TextStyle::Title)] : ImGui::GetFont();
  dl->AddText(font, font->FontSize * 0.7f, ImVec2(22.4f, 24.2f), IM_COL32(255, 255, 255, 255), "GAS 47 km/h");
  dl->AddText(font, font->FontSize * 0.45f, ImVec2(24, 70), IM_COL32(240, 140, 40, 200), "Rival 2  -00:03");
  dl->PushClipRect(ImVec2(100, 100), ImVec2(170, 150));
  dl->AddRectFilled(ImVec2(80, 90), ImVec2(200, 175), IM_COL32(40, 40, 160, 200), 10.0f);
  dl->AddText(font, font->FontSize * 0.5f, ImVec2(90, 115), IM_COL32(255, 255, 255, 255), "CLIPPED");
  dl->PopClipRect();
  ImGui::End();
  ImGui::Render();

  auto picture = [&](const std::function<void()>& draw) {
    return dr::test::pixelsOf(size, [&](GLuint) {
      glViewport(0, 0, size.x, size.y);
      glClearColor(0.1f, 0.2f, 0.3f, 0.5f);
      glClear(GL_COLOR_BUFFER_BIT);
      draw();
    });
  };
  const std::vector<uint8_t> want = picture([] { ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData()); });
  std::vector<std::pair<const char*, UiPass*>> passes{{"core", &core}};
  if (esShaders) passes.emplace_back("es", &es);
  for (auto [name, pass] : passes) {
    const std::vector<uint8_t> got = picture([&] { pass->draw(*ImGui::GetDrawData(), size); });
    long differ = 0;
    for (std::size_t i = 0; i < want.size(); ++i) differ += want[i] != got[i];
    EXPECT_EQ(differ, 0) << name;
  }
  EXPECT_GT(std::set<uint32_t>(reinterpret_cast<const uint32_t*>(want.data()),
                               reinterpret_cast<const uint32_t*>(want.data() + want.size())).size(), 1000u)
      << "the picture is not one of many colours";

  ImGui_ImplOpenGL3_Shutdown();
  core.shutdown();
  es.shutdown();
}

// The UI kept between frames shows what the UI pass draws directly, frame after frame, as
// boxes move, texts change, a run goes and overlapping runs change places, over a scene that
// changes under it: to within a step of rounding where translucent layers meet.
TEST_F(ViewOnDisplay, TheKeptUiShowsWhatTheUiPassDraws) {
  build({.terrainCells = 8, .ui = false}, 64, 64);
  const glm::ivec2 size{300, 170};
  OwnUi own(size);
  UiFonts& fonts = own.fonts;
  ImGuiIO& io = ImGui::GetIO();
  const ShaderLibrary core(shaderFolder(), GlDialect::Core33), es(shaderFolder(), GlDialect::Es30);
  const bool esShaders = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_ES3_compatibility");
  UiPass direct, keptCore, keptEs;
  ASSERT_TRUE(direct.init(core, *fonts.atlas));
  ASSERT_TRUE(keptCore.init(core, *fonts.atlas));
  if (esShaders) {
    ASSERT_TRUE(keptEs.init(es, *fonts.atlas));
  }
  ImFont* font = fonts.fonts[static_cast<int>(TextStyle::Body)] ? fonts.fonts[static_cast<int>(TextStyle::Body)] : ImGui::GetFont();
  struct Frame {
    float boxX;
    const char* text;
    bool ring, ringFirst;
  };
  const std::vector<Frame> frames{{20, "12 km/h", true, false}, {20, "12 km/h", true, false}, {24.5f, "13 km/h", true, false},
                                  {150, "13 km/h", false, false}, {150, "140 km/h", true, true}, {150, "140 km/h", true, false}};
  int n = 0;
  for (const Frame& f : frames) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##hud", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    auto ring = [&] { dl->AddCircleFilled(ImVec2(120, 90), 40.0f, IM_COL32(250, 200, 40, 140)); };
    if (f.ring && f.ringFirst) ring();
    dl->AddRectFilled(ImVec2(10, 10), ImVec2(200, 70), IM_COL32(10, 12, 20, 180), 10.0f);
    dl->AddText(font, font->FontSize, ImVec2(24, 24), IM_COL32(255, 255, 255, 255), f.text);
    dl->AddRectFilled(ImVec2(f.boxX, 100), ImVec2(f.boxX + 90, 150), IM_COL32(60, 200, 90, 220), 8.0f);
    if (f.ring && !f.ringFirst) ring();
    ImGui::End();
    ImGui::Render();
    auto picture = [&](const std::function<void()>& draw) {
      return dr::test::pixelsOf(size, [&](GLuint) {
        glViewport(0, 0, size.x, size.y);
        glClearColor(0.1f * static_cast<float>(n), 0.5f, 0.3f, 1.0f);  // the scene changes too
        glClear(GL_COLOR_BUFFER_BIT);
        draw();
      });
    };
    const std::vector<uint8_t> want = picture([&] { direct.draw(*ImGui::GetDrawData(), size); });
    std::vector<std::pair<const char*, UiPass*>> passes{{"core", &keptCore}};
    if (esShaders) passes.emplace_back("es", &keptEs);
    for (auto [name, pass] : passes) {
      const std::vector<uint8_t> got = picture([&] { pass->drawKept(*ImGui::GetDrawData(), size); });
      int worst = 0;
      long differ = 0;
      for (std::size_t i = 0; i < want.size(); ++i) {
        worst = std::max(worst, std::abs(int{want[i]} - int{got[i]}));
        differ += want[i] != got[i];
      }
      EXPECT_LE(worst, 2) << name << ", frame " << n << " (" << differ << " values differ)";
    }
    ++n;
  }
  direct.shutdown();
  keptCore.shutdown();
  keptEs.shutdown();
}

// The first frame's rehearsals draw the UI into a target of a few texels and tell the pass of a
// framebuffer of no pixels: every run must still reach the driver, or the code for it is built
// only when the window draws, one look after another, while the first frame waits.
TEST_F(ViewOnDisplay, TheUiPassDrawsEveryRunWhereTheFramebufferHasNoPixels) {
  build({.terrainCells = 8, .ui = false}, 64, 64);
  const glm::ivec2 size{120, 80};
  OwnUi own(size);
  UiFonts& fonts = own.fonts;
  ImGuiIO& io = ImGui::GetIO();
  const ShaderLibrary shaders(shaderFolder(), GlDialect::Core33);
  UiPass pass;
  ASSERT_TRUE(pass.init(shaders, *fonts.atlas));
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::Begin("##hud", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(ImVec2(10, 10), ImVec2(90, 40), IM_COL32(10, 12, 20, 180), 6.0f);
  dl->AddText(ImVec2(14, 50), IM_COL32(255, 255, 255, 255), "0:42");
  ImGui::End();
  ImGui::Render();
  auto primitives = [&](glm::ivec2 framebuffer) {
    GLuint query = 0;
    glGenQueries(1, &query);
    GLuint counted = 0;
    dr::test::pixelsOf(size, [&](GLuint) {
      glBeginQuery(GL_PRIMITIVES_GENERATED, query);
      pass.draw(*ImGui::GetDrawData(), framebuffer);
      glEndQuery(GL_PRIMITIVES_GENERATED);
      glGetQueryObjectuiv(query, GL_QUERY_RESULT, &counted);
    });
    glDeleteQueries(1, &query);
    return counted;
  };
  const GLuint shown = primitives(size);
  EXPECT_GT(shown, 0u);
  EXPECT_EQ(primitives(glm::ivec2(0)), shown);
  pass.shutdown();
}

// On a few CPUs each of the software rasteriser's threads keeps to a CPU of its own, one the
// process may use: left to the kernel, two of them often share a CPU while another idles, and
// that frame waits half as long again for its pixels. On more, the kernel places them.
TEST_F(ViewOnDisplay, TheRasterisersThreadsKeepACpuEach) {
  build({.terrainCells = 20, .ui = false}, 320, 180);
  frame();
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  std::map<int, cpu_set_t> held;  // by the thread's index in its name
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name.rfind("llvmpipe-", 0) != 0) continue;
    cpu_set_t& set = held[std::stoi(name.substr(9))];
    ASSERT_EQ(sched_getaffinity(std::stoi(task.path().filename().string()), sizeof set, &set), 0);
  }
  if (held.size() < 2 || CPU_COUNT(&allowed) < 2) GTEST_SKIP() << "no rasteriser threads to spread here";
  if (CPU_COUNT(&allowed) > kMostCpusSpread) {
    for (const auto& [index, set] : held) EXPECT_TRUE(CPU_EQUAL(&set, &allowed)) << "llvmpipe-" << index << " is held";
    return;
  }
  std::set<int> cpus;
  for (const auto& [index, set] : held) {
    ASSERT_EQ(CPU_COUNT(&set), 1) << "llvmpipe-" << index << " may run on more than one CPU";
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &set)) {
        EXPECT_TRUE(CPU_ISSET(c, &allowed)) << "llvmpipe-" << index << " is held to CPU " << c << ", which the process may not use";
        cpus.insert(c);
      }
  }
  EXPECT_EQ(cpus.size(), std::min<std::size_t>(held.size(), static_cast<std::size_t>(CPU_COUNT(&allowed))));
}

// The window takes the icon the build exported instead of drawing it at start: the very pixels
// the renderer draws, the right way up; a size that was not exported is none.
TEST_F(ViewOnDisplay, TheExportedIconIsTheOneTheRendererDraws) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("dr_icons_" + std::to_string(::getpid()));
  ASSERT_TRUE(exportIcons(dir.string()));
  const std::vector<uint8_t> kept = exportedIcon(dir.string(), 64);
  EXPECT_TRUE(exportedIcon(dir.string(), 63).empty());
  build({.terrainCells = 80, .ui = false}, 64, 64);
  SceneRenderer r;
  ASSERT_TRUE(r.init());
  EXPECT_EQ(kept, renderGameIcon(r, engine, 64));
  fs::remove_all(dir);
}

// A shader file the game cannot read stops the renderer at start, naming the file.
TEST_F(ViewOnDisplay, AMissingShaderFileNamesItself) {
  build({.terrainCells = 20, .ui = false}, 320, 180);
  std::vector<std::string> errors;
  Log::setSink([&errors](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) errors.emplace_back(line);
  });
  const ShaderLibrary shaders("/nonexistent/shaders", kGlDialect);
  EXPECT_EQ(shaders.build("sky", {"fullscreen.vert"}, {"sky.frag"}), 0u);
  Log::setSink({});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/nonexistent/shaders/fullscreen.vert"), std::string::npos) << errors[0];
}

// Not a check: screenshots and frame rates per quality level for the developer to look at.
TEST_F(ViewOnDisplay, DemoAtEveryQuality) {
  const char* dir = std::getenv("DR_VIEW_SHOTS");
  if (!dir) GTEST_SKIP() << "set DR_VIEW_SHOTS=<dir>";
  const char* size = std::getenv("DR_VIEW_SIZE");
  int w = 1280, h = 720;
  if (size) std::sscanf(size, "%dx%d", &w, &h);
  const char* cells = std::getenv("DR_VIEW_CELLS");
  const char* night = std::getenv("DR_VIEW_NIGHT");
  build({.terrainCells = cells ? std::atoi(cells) : 230, .night = night != nullptr}, w, h);
  for (int q = 0; q < 5; ++q) {
    engine.setQualityLevel(q);
    for (int i = 0; i < 10; ++i) frame();
    view->clearFrameStats();
    for (int i = 0; i < 120; ++i) engine.runFrame(1.0f / 60.0f);
    std::string name = std::string(dir) + "/demo_q" + std::to_string(q) + (night ? "_night" : "") + ".png";
    view->saveScreenshot(name);
    std::printf("quality %d: %s triangles %ld draws %d chunks culled %d\n", q, view->frameStats().json().c_str(),
                view->renderStats().triangles, view->renderStats().drawCalls, view->renderStats().chunksCulled);
  }
}

}  // namespace
}  // namespace dr

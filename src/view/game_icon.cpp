#include "view/game_icon.h"

#include <glm/gtc/quaternion.hpp>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "vehicle/vehicle_looks.h"
#include "view/renderer.h"

namespace dr {
namespace {

// The screens' colours (ui_drawer.h's palette) as the renderer takes them.
constexpr glm::vec3 kDusk{31 / 255.0f, 36 / 255.0f, 51 / 255.0f};
constexpr glm::vec3 kDust{245 / 255.0f, 140 / 255.0f, 36 / 255.0f};
constexpr glm::vec3 kSand{228 / 255.0f, 200 / 255.0f, 150 / 255.0f};
// The garage's first quad; the rider in blue so that he stands out from it.
constexpr const VehicleLook& kQuadLook = kPlayerVehicleLooks[0];
constexpr glm::vec4 kRiderSuit{0.12f, 0.3f, 0.62f, 1.0f};

// Above this the badge is drawn at 4 to 8 times its size and averaged down, so that even 16
// pixels get smooth edges from a renderer that draws without multisampling.
constexpr int kMostDrawnPixels = 2048;

void buildIconScene(Scene& s) {
  SkyMaterial& sky = s.createSky({"IconDusk", false, kDusk * 1.6f, glm::mix(kDust, kSand, 0.35f), kSand});
  s.renderSettings.skybox = &sky;
  s.renderSettings.fogDensity = 0.0f;

  SceneObject& sun = s.create("IconSun");
  sun.localRotation = glm::quatLookAtLH(glm::normalize(glm::vec3(-0.5f, -0.8f, -0.35f)), glm::vec3(0, 1, 0));
  auto& light = sun.add<Light>();
  light.kind = LightKind::Directional;
  light.intensity = 1.25f;

  // Three quarters from the front and a little above: wheels, fenders and the rider's helmet
  // all read as a quad even when the badge is a few pixels wide.
  SceneObject& cam = s.create("IconCamera");
  const glm::vec3 target{0.0f, 0.72f, 0.0f};
  const glm::vec3 eye = target + glm::normalize(glm::vec3(0.62f, 0.36f, 0.7f)) * 6.2f;
  cam.localPosition = eye;
  cam.localRotation = glm::quatLookAtLH(glm::normalize(target - eye), glm::vec3(0, 1, 0));
  auto& camera = cam.add<Camera>();
  camera.fieldOfView = 27.0f;
  camera.nearClip = 0.1f;
  camera.farClip = 60.0f;

  SceneObject& stand = s.create("IconStand");
  stand.localPosition = {0.0f, -0.15f, 0.0f};
  auto& standLook = stand.add<Renderer>();
  standLook.mesh = "turntable";
  standLook.materials.push_back({"garage_floor", glm::vec4(kSand * 0.55f, 1.0f), {}});

  SceneObject& quad = s.create("IconQuad");
  quad.localRotation = glm::angleAxis(glm::radians(-8.0f), glm::vec3(0, 1, 0));
  auto& quadLook = quad.add<Renderer>();
  quadLook.mesh = "quad_bike";
  quadLook.materials.push_back({std::string(kQuadLook.material), kQuadLook.paint, {}});
  SceneObject& rider = s.create("IconRider", &quad);
  auto& riderLook = rider.add<Renderer>();
  riderLook.mesh = "rider";
  riderLook.materials.push_back({"rider_suit", kRiderSuit, {}});
}

// How much of pixel (x, y) of an n x n badge lies inside its rounded square, and how much of
// that is rim rather than picture; centres of 4 x 4 sub-samples.
struct BadgeCover {
  float inside, rim;
};
BadgeCover badgeCover(int x, int y, int n) {
  const float half = n * 0.5f, radius = n * 0.22f, rimWidth = std::max(1.0f, n * 0.045f);
  int in = 0, rim = 0;
  for (int sy = 0; sy < 4; ++sy)
    for (int sx = 0; sx < 4; ++sx) {
      glm::vec2 p{x + (sx + 0.5f) / 4.0f - half, y + (sy + 0.5f) / 4.0f - half};
      glm::vec2 q = glm::max(glm::abs(p) - glm::vec2(half - radius), glm::vec2(0.0f));
      float outside = glm::length(q) - radius;  // below 0 inside the square
      if (outside > 0.0f) continue;
      ++in;
      if (outside > -rimWidth) ++rim;
    }
  return {in / 16.0f, in ? static_cast<float>(rim) / static_cast<float>(in) : 0.0f};
}

}  // namespace

std::vector<uint8_t> renderGameIcon(SceneRenderer& renderer, Engine& engine, int size) {
  const int factor = std::clamp(kMostDrawnPixels / size, 1, 8);
  const int n = size * factor;

  Scene scene(engine, "Icon");
  buildIconScene(scene);

  GLuint fbo = 0, color = 0;
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, n, n);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  renderer.render(scene, kQualityLevels - 1, {n, n}, fbo, 0.0f);

  std::vector<uint8_t> big(static_cast<std::size_t>(n) * n * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, n, n, GL_RGBA, GL_UNSIGNED_BYTE, big.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &color);

  // Average each factor x factor block (GL's rows run bottom-up), then cut the badge.
  std::vector<uint8_t> out(static_cast<std::size_t>(size) * size * 4);
  const glm::vec3 rimColor = kDust;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      glm::vec3 sum{0.0f};
      for (int by = 0; by < factor; ++by)
        for (int bx = 0; bx < factor; ++bx) {
          const std::size_t at = (static_cast<std::size_t>(n - 1 - (y * factor + by)) * n + x * factor + bx) * 4;
          sum += glm::vec3(big[at], big[at + 1], big[at + 2]) / 255.0f;
        }
      const BadgeCover c = badgeCover(x, y, size);
      const glm::vec3 rgb = glm::mix(sum / static_cast<float>(factor * factor), rimColor, c.rim);
      uint8_t* px = &out[(static_cast<std::size_t>(y) * size + x) * 4];
      for (int k = 0; k < 3; ++k) px[k] = static_cast<uint8_t>(std::lround(std::clamp(rgb[k], 0.0f, 1.0f) * 255.0f));
      px[3] = static_cast<uint8_t>(std::lround(c.inside * 255.0f));
    }
  return out;
}

bool exportIcons(const std::string& dir) {
  // The offscreen driver needs no display: icons can be drawn on a build machine.
  if (SDL_VideoInit("offscreen") != 0) {
    Log::error("icon: no offscreen video: {}", SDL_GetError());
    return false;
  }
  requestGlContext(kGlDialect);
  SDL_Window* window = SDL_CreateWindow("Dust Riders icon", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
  bool ok = gl != nullptr && glContextUsable(kGlDialect);
  if (!ok) Log::error("icon: no OpenGL 3.3 core context: {}", SDL_GetError());
  {
    Engine engine;
    SceneRenderer renderer;
    if (ok && !renderer.init()) {
      Log::error("icon: the renderer cannot start");
      ok = false;
    }
    for (int size : kIconSizes) {
      if (!ok) break;
      const std::filesystem::path folder = std::filesystem::path(dir) / "hicolor" / fmt::format("{0}x{0}", size) / "apps";
      std::error_code ec;
      std::filesystem::create_directories(folder, ec);
      const std::string file = (folder / (std::string(kIconName) + ".png")).string();
      const std::vector<uint8_t> rgba = renderGameIcon(renderer, engine, size);
      if (!stbi_write_png(file.c_str(), size, size, 4, rgba.data(), size * 4)) {
        Log::error("icon: cannot write {}", file);
        ok = false;
      }
    }
  }
  if (gl) SDL_GL_DeleteContext(gl);
  if (window) SDL_DestroyWindow(window);
  SDL_VideoQuit();
  return ok;
}

std::string exportedIconsDir() {
  // Beside the asset folder by its own name: in a build tree that folder is a link into the
  // sources, and its ".." would be theirs.
  std::filesystem::path data = assets().dir.lexically_normal();
  if (!data.has_filename()) data = data.parent_path();
  return (data.parent_path() / "icons").string();
}

std::vector<uint8_t> exportedIcon(const std::string& dir, int size) {
  const std::filesystem::path file =
      std::filesystem::path(dir) / "hicolor" / fmt::format("{0}x{0}", size) / "apps" / (std::string(kIconName) + ".png");
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
  std::vector<uint8_t> rgba;
  if (pixels && w == size && h == size) rgba.assign(pixels, pixels + static_cast<std::size_t>(size) * size * 4);
  stbi_image_free(pixels);
  return rgba;
}

void setWindowIcon(SDL_Window* window, SceneRenderer& renderer, Engine& engine) {
  constexpr int kSize = 64;
  // Drawn here it would take the highest quality's shadow map and programs, which a game
  // played lower never needs: megabytes and the software rasteriser's compiling for 64 x 64
  // pixels that the build has already drawn.
  std::vector<uint8_t> rgba = exportedIcon(exportedIconsDir(), kSize);
  if (rgba.empty()) rgba = renderGameIcon(renderer, engine, kSize);
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), kSize, kSize, 32, kSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace dr

#include "view/view.h"

#include <imgui.h>
#include <backends/imgui_impl_sdl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <future>

#include <malloc.h>

#include "engine/log.h"
#include "view/device_mapping.h"
#include "view/game_icon.h"
#include "view/prepare_launch.h"
#include "view/rasteriser_threads.h"
#include "view/render/gl_dialect.h"
#ifdef __EMSCRIPTEN__
#include "view/web/page_orientation.h"
#endif

namespace dr {
namespace {

constexpr int kHeapKeptBytes = 64 << 20;
// Game pads start once the first frame's rehearsals run (View::open): looking for them takes a
// few milliseconds the window would otherwise wait for.
constexpr Uint32 kVideo = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

// The keys the game knows, by the key's place on the keyboard.
struct KeyBinding {
  SDL_Scancode code;
  Key key;
};
constexpr KeyBinding kKeyBindings[] = {
    {SDL_SCANCODE_ESCAPE, Key::Escape}, {SDL_SCANCODE_B, Key::B},         {SDL_SCANCODE_UP, Key::Up},
    {SDL_SCANCODE_DOWN, Key::Down},     {SDL_SCANCODE_LEFT, Key::Left},   {SDL_SCANCODE_RIGHT, Key::Right},
    {SDL_SCANCODE_W, Key::W},           {SDL_SCANCODE_A, Key::A},         {SDL_SCANCODE_S, Key::S},
    {SDL_SCANCODE_D, Key::D},           {SDL_SCANCODE_SPACE, Key::Space}, {SDL_SCANCODE_LSHIFT, Key::Shift},
    {SDL_SCANCODE_RSHIFT, Key::Shift},  {SDL_SCANCODE_RETURN, Key::Enter}, {SDL_SCANCODE_KP_ENTER, Key::Enter},
    {SDL_SCANCODE_F12, Key::F12},
};

// F11, or Alt with either Enter, as on most desktops' games and players.
bool isFullscreenToggle(const SDL_Keysym& k) {
  const bool enter = k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER;
  return k.scancode == SDL_SCANCODE_F11 || (enter && (k.mod & KMOD_ALT));
}

// The player looked away: the window lost the focus, was minimised or hidden (a browser tab in
// the background, a phone's home button), or the app is about to be suspended.
bool goesToBackground(const SDL_Event& e) {
  if (e.type == SDL_APP_WILLENTERBACKGROUND) return true;
  if (e.type != SDL_WINDOWEVENT) return false;
  const auto w = e.window.event;
  return w == SDL_WINDOWEVENT_FOCUS_LOST || w == SDL_WINDOWEVENT_MINIMIZED || w == SDL_WINDOWEVENT_HIDDEN;
}

float axis(SDL_GameController* pad, SDL_GameControllerAxis a) {
  return static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.0f;
}

void styleImGui() {
  ImGuiStyle& s = ImGui::GetStyle();
  s.WindowRounding = 12.0f;
  s.FrameRounding = 10.0f;
  s.GrabRounding = 10.0f;
  ImVec4* c = s.Colors;
  c[ImGuiCol_Text] = ImGui::ColorConvertU32ToFloat4(palette::kText);
  c[ImGuiCol_WindowBg] = ImGui::ColorConvertU32ToFloat4(palette::kPanel);
  c[ImGuiCol_FrameBg] = ImGui::ColorConvertU32ToFloat4(palette::kPanel);
  c[ImGuiCol_Button] = ImGui::ColorConvertU32ToFloat4(palette::kAccent);
  c[ImGuiCol_ButtonHovered] = ImGui::ColorConvertU32ToFloat4(palette::kAccentHover);
  c[ImGuiCol_ButtonActive] = ImGui::ColorConvertU32ToFloat4(palette::kAccentPressed);
  c[ImGuiCol_TextSelectedBg] = ImVec4(0.93f, 0.53f, 0.15f, 0.45f);
}

// The software rasteriser frees and takes back megabytes a frame (at the highest quality ~14 MB):
// with glibc's default the heap's free top goes back to the system and is faulted in again the
// next frame. Kept up to this much, the peak memory stays the same; set before SDL's and the
// driver's first allocations, or the race's peak grows by a couple of megabytes.
void keepHeapTop() { mallopt(M_TRIM_THRESHOLD, kHeapKeptBytes); }

}  // namespace

View::View(Engine& engine, ViewOptions options) : engine_(engine), options_(std::move(options)), ui_(engine) {
  fingers_.reserve(10);
  pointers_.reserve(11);
}

View::~View() { close(); }

glm::ivec2 View::windowSize() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

void View::connectDisplay() {
  keepHeapTop();
  SDL_InitSubSystem(kVideo);
}

bool View::open() {
  if (window_) return true;
  keepHeapTop();
  // Work that needs no window runs while the window and its GL context open.
  renderer_.prepare();
  if (options_.audio) audio_.prepare();
  // Rasterised for the size asked for; a window that opens at another size (full screen, a
  // high-density display) rasterises again below.
  std::future<UiFonts> fonts = prepareInBackground(
      [scale = uiFontScale({options_.width, options_.height}, {options_.width, options_.height})] { return buildUiFonts(scale); });
  if (SDL_Init(kVideo) != 0) {
    Log::error("view: cannot open a window: {} (no display? set DISPLAY, or run headless)", SDL_GetError());
    return false;
  }
  requestGlContext(kGlDialect);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene has its own depth; the window only shows it
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  windowFullscreen_ = engine_.fullscreen();
  if (windowFullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#ifndef __EMSCRIPTEN__
  // Shown once the first frame's rehearsals are under way: X11 waits for the window manager to
  // map a window it shows, milliseconds in which nothing else could start. A full screen window
  // is shown at once, since it takes the screen's size only then, and the rehearsals draw for the
  // size the window has.
  const bool showLater = !windowFullscreen_;
  if (showLater) flags |= SDL_WINDOW_HIDDEN;
#endif
  window_ = SDL_CreateWindow("Dust Riders", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                             options_.height, flags);
  if (!window_) {
    Log::error("view: cannot open a {}x{} window: {}", options_.width, options_.height, SDL_GetError());
    SDL_Quit();
    return false;
  }
  IMGUI_CHECKVERSION();
  fonts_ = fonts.get();
  glm::ivec2 windowUnits{0}, drawable{0};
  SDL_GetWindowSize(window_, &windowUnits.x, &windowUnits.y);
  SDL_GL_GetDrawableSize(window_, &drawable.x, &drawable.y);
  if (const float scale = uiFontScale(windowUnits, drawable); scale != fonts_.scale) fonts_ = buildUiFonts(scale);
  const std::string programFolder = options_.cacheDir.empty() ? std::string() : options_.cacheDir + "/programs";
#ifndef __EMSCRIPTEN__
  // Before the window's own context: the first frame waits for the costliest look, which starts
  // that much sooner.
  warmup_.start(programFolder, engine_.qualityLevel(), drawable, *fonts_.atlas);
#endif
  gl_ = SDL_GL_CreateContext(window_);
  if (!gl_) {
    Log::error("view: no {} context: {}", kGlDialect == GlDialect::Es30 ? "WebGL2 (OpenGL ES 3.0)" : "OpenGL 3.3 core", SDL_GetError());
    close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, gl_);
  if (!glContextUsable(kGlDialect)) {
    Log::error("view: OpenGL {} found, 3.3 needed", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    close();
    return false;
  }
#ifndef __EMSCRIPTEN__
  spreadRasteriserThreads();
#endif
  SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);
  Log::info("view: {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
#ifndef __EMSCRIPTEN__
  if (showLater) SDL_ShowWindow(window_);
#endif
  ImGui::CreateContext(fonts_.atlas.get());
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::GetIO().LogFilename = nullptr;
  styleImGui();
  ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
  imgui_ = true;
  if (fonts_.fonts[static_cast<int>(TextStyle::Body)]) ImGui::GetIO().FontDefault = fonts_.fonts[static_cast<int>(TextStyle::Body)];
  // Unscaled glyphs would look the same size on every screen; the drawer sizes them per frame.
  ui_.setFonts(fonts_.fonts);

  if (!renderer_.init(programFolder, engine_.qualityLevel())) {
    Log::error("view: the renderer cannot start");
    close();
    return false;
  }
  if (!uiPass_.init(renderer_.shaders(), *fonts_.atlas)) {
    Log::error("view: the UI cannot be drawn");
    close();
    return false;
  }
  // Without pads the game plays on the keyboard, mouse and touch.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) Log::error("view: no game pads: {}", SDL_GetError());
  openFirstPad();
  SDL_AddEventWatch(&View::onEventQueued, this);
#ifdef __EMSCRIPTEN__
  watchPageOrientation();
#endif
  lastPresentTicks_ = SDL_GetPerformanceCounter();
  return true;
}

// Called as SDL queues the event, not when a frame takes it: a page in a background tab runs no
// more frames, and a phone may end a suspended browser without one.
int View::onEventQueued(void* self, SDL_Event* e) {
  if (goesToBackground(*e)) static_cast<View*>(self)->engine_.flushStore();
  return 1;
}

void View::openFirstPad() {
  if (pad_) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i) && (pad_ = SDL_GameControllerOpen(i))) {
      Log::info("view: game pad \"{}\"", SDL_GameControllerName(pad_));
      return;
    }
}

void View::close() {
  if (!window_) return;
#ifndef __EMSCRIPTEN__
  warmup_.release();
#endif
  if (kept_ && !options_.screenshotPath.empty()) saveScreenshot(options_.screenshotPath);
  audio_.close();
  if (gl_) {
    SDL_GL_MakeCurrent(window_, gl_);
    renderer_.shutdown();
    uiPass_.shutdown();
    if (keptFbo_) glDeleteFramebuffers(1, &keptFbo_);
    if (keptColor_) glDeleteRenderbuffers(1, &keptColor_);
    keptFbo_ = keptColor_ = 0;
    keptSize_ = {0, 0};
    kept_ = false;
  }
  if (imgui_) {
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    imgui_ = false;
  }
  fonts_ = UiFonts{};
  if (pad_) SDL_GameControllerClose(pad_);
  pad_ = nullptr;
  if (gl_) SDL_GL_DeleteContext(gl_);
  gl_ = nullptr;
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  presented_ = false;
  SDL_DelEventWatch(&View::onEventQueued, this);
  SDL_Quit();
}

void View::followFullscreen() {
  const bool on = engine_.fullscreen();
  if (on == windowFullscreen_) return;
  // Asked once: a window manager that refuses is not asked again every frame.
  windowFullscreen_ = on;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    Log::error("view: cannot {} full screen: {}", on ? "go" : "leave", SDL_GetError());
}

void View::keepFrame() {
  if (!keptFbo_) {
    glGenFramebuffers(1, &keptFbo_);
    glGenRenderbuffers(1, &keptColor_);
  }
  if (keptSize_ != drawable_) {
    glBindRenderbuffer(GL_RENDERBUFFER, keptColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, drawable_.x, drawable_.y);
    glBindFramebuffer(GL_FRAMEBUFFER, keptFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, keptColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    keptSize_ = drawable_;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, keptFbo_);
  glBlitFramebuffer(0, 0, drawable_.x, drawable_.y, 0, 0, drawable_.x, drawable_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  kept_ = true;
}

void View::handleEvent(const SDL_Event& e) {
  ImGui_ImplSDL2_ProcessEvent(&e);
  switch (e.type) {
    case SDL_QUIT:
      engine_.requestQuit();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) engine_.requestQuit();
      if (goesToBackground(e)) wentToBackground_ = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      wentToBackground_ = true;
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_F12) screenshotRequested_ = true;
      if (isFullscreenToggle(e.key.keysym)) {
        engine_.setFullscreen(!engine_.fullscreen());
        break;
      }
      // The key may be up again before the frame samples the keyboard: the press is kept.
      for (const KeyBinding& b : kKeyBindings)
        if (b.code == e.key.keysym.scancode) keyTaps_[static_cast<std::size_t>(b.key)] = true;
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cbutton.which &&
          e.cbutton.button < padTaps_.size())
        padTaps_[e.cbutton.button] = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Fingers are followed on their own; SDL's mouse made of a finger would count twice.
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      if (e.button.button == SDL_BUTTON_LEFT)
        mouseTap_ = glm::vec2{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      // Told by the press itself: a click quicker than a frame leaves no button down to see.
      ui_.setMouseLast(true);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      openFirstPad();
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
        openFirstPad();
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION: {
      if (e.type == SDL_FINGERDOWN) ui_.setMouseLast(false);
      glm::ivec2 ws = windowSize();
      glm::vec2 p{e.tfinger.x * static_cast<float>(ws.x), e.tfinger.y * static_cast<float>(ws.y)};
      auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == e.tfinger.fingerId; });
      if (it != fingers_.end()) *it = {e.tfinger.fingerId, p, false};
      else if (fingers_.size() < fingers_.capacity()) fingers_.push_back({e.tfinger.fingerId, p, false});
      break;
    }
    case SDL_FINGERUP:
      // Lifted fingers still press once, at the next frame, so a quick tap is not lost.
      for (Finger& f : fingers_)
        if (f.id == e.tfinger.fingerId) f.lifted = true;
      break;
    default:
      break;
  }
}

void View::sampleInput(InputState& in) {
  if (!window_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e);

  in.wentToBackground = wentToBackground_;
  wentToBackground_ = false;
  in.clearKeys();
  if (!ui_.typing()) {
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    for (const KeyBinding& b : kKeyBindings)
      if (k[b.code]) in.setHeld(b.key, true);
    // Enter held with Alt is the fullscreen toggle's, not a panel's confirm.
    if (SDL_GetModState() & KMOD_ALT) in.setHeld(Key::Enter, false);
    for (std::size_t i = 0; i < keyTaps_.size(); ++i)
      if (keyTaps_[i]) in.press(static_cast<Key>(i));
  }
  keyTaps_.fill(false);

  in.pad = GamepadState{};
  if (pad_) {
    auto btn = [&](SDL_GameControllerButton b) { return padTaps_[b] || SDL_GameControllerGetButton(pad_, b) != 0; };
    PadReading r;
    r.leftX = axis(pad_, SDL_CONTROLLER_AXIS_LEFTX);
    r.leftTrigger = axis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    r.rightTrigger = axis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    r.a = btn(SDL_CONTROLLER_BUTTON_A);
    r.b = btn(SDL_CONTROLLER_BUTTON_B);
    r.x = btn(SDL_CONTROLLER_BUTTON_X);
    r.y = btn(SDL_CONTROLLER_BUTTON_Y);
    r.start = btn(SDL_CONTROLLER_BUTTON_START);
    r.back = btn(SDL_CONTROLLER_BUTTON_BACK);
    r.leftShoulder = btn(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    r.rightShoulder = btn(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    r.dpadLeft = btn(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    r.dpadRight = btn(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    applyPad(r, in);
  }
  padTaps_.fill(false);

  // Everything pressing the screen now: the mouse's left button and each finger.
  pointers_.clear();
  int mx = 0, my = 0;
  Uint32 buttons = SDL_GetMouseState(&mx, &my);
  if (buttons & SDL_BUTTON_LMASK) pointers_.push_back({static_cast<float>(mx), static_cast<float>(my)});
  else if (mouseTap_) pointers_.push_back(*mouseTap_);
  mouseTap_.reset();
  for (const Finger& f : fingers_) pointers_.push_back(f.pos);
  std::erase_if(fingers_, [](const Finger& f) { return f.lifted; });
  // A mouse is one finger: its right button is the throttle, as Up is, so a mouse player can
  // steer with the left button and accelerate at the same time.
  if ((buttons & SDL_BUTTON_RMASK) && !ui_.typing()) in.setHeld(Key::Up, true);

  // Without a motion sensor, the pointer's place across the window is the tilt.
  if (ui_.tiltShown()) {
#ifdef __EMSCRIPTEN__
    if (const std::optional<float> sensed = pageTilt()) {
      in.tilt = *sensed;
      return;
    }
#endif
    glm::ivec2 ws = windowSize();
    float x = fingers_.empty() ? static_cast<float>(mx) : fingers_.front().pos.x;
    in.tilt = tiltFromPointer(x, static_cast<float>(ws.x));
  } else {
    in.tilt = 0.0f;
  }
}

void View::present(Scene& scene) {
  if (!window_) return;
  uint64_t now = SDL_GetPerformanceCounter();
  if (presented_)
    stats_.record(static_cast<float>(static_cast<double>(now - lastPresentTicks_) /
                                     static_cast<double>(SDL_GetPerformanceFrequency())));
  lastPresentTicks_ = now;

  // F11 as the frame began, or the settings' switch during it.
  followFullscreen();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  drawable_ = {std::max(1, w), std::max(1, h)};
  auto timeS = static_cast<float>(engine_.gameSeconds());
  if (!presented_) {
#ifndef __EMSCRIPTEN__
    // The rehearsals went on while the first scene loaded; its frame draws what they made.
    warmup_.finish(renderer_.shaders());
#endif
    // The glyphs are in a texture now; nothing reads the atlas's image or the font files again
    // (the fonts keep their glyph tables).
    fonts_.atlas->ClearTexData();
    fonts_.atlas->ClearInputData();
  }
  // Straight into the window's back buffer: a copy of the whole window costs a software
  // rasteriser as much as a good part of the scene.
  renderer_.render(scene, engine_.qualityLevel(), drawable_, 0, timeS);

  ImGui_ImplSDL2_NewFrame();
  // The backend takes the time between two frames from the performance counter, which can read
  // the same value twice (a browser's coarse or frozen clock); ImGui refuses a zero step.
  ImGuiIO& io = ImGui::GetIO();
  io.DeltaTime = std::max(io.DeltaTime, 1e-4f);
  ImGui::NewFrame();
  ImVec2 display = io.DisplaySize;
  ui_.draw(scene, {display.x, display.y}, pointers_);
  ImGui::Render();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The first frame draws the UI directly: keeping it makes a texture and a program first.
  if (presented_) uiPass_.drawKept(*ImGui::GetDrawData(), drawable_);
  else uiPass_.draw(*ImGui::GetDrawData(), drawable_);
  // The back buffer is gone after the swap: the frame is copied aside first when anything will read it.
  if (options_.keepLastFrame || screenshotRequested_) keepFrame();
  SDL_GL_SwapWindow(window_);
  if (!presented_) {
    firstPresentClockS_ = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // Drawing the icon and opening the audio device wait until the first frame is up.
#ifndef __EMSCRIPTEN__  // a page has no window icon: its tab shows the page's own
    setWindowIcon(window_, renderer_, engine_);
    warmup_.release();
#endif
    if (options_.audio) audio_.open();
  }
  presented_ = true;

  if (screenshotRequested_) {
    screenshotRequested_ = false;
    std::time_t t = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
    std::filesystem::path dir = options_.dataDir.empty() ? std::filesystem::path(".") : std::filesystem::path(options_.dataDir);
    saveScreenshot((dir / fmt::format("screenshot-{}-{}.png", stamp, engine_.frameCount())).string());
  }
  audio_.update(scene, engine_.audioPaused, engine_.sceneLoads());
}

std::vector<uint8_t> View::readPixels(int& width, int& height) {
  width = keptSize_.x;
  height = keptSize_.y;
  std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  if (!kept_ || rgba.empty()) return rgba;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, keptFbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL's rows run bottom-up.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = &rgba[static_cast<std::size_t>(y) * row];
    uint8_t* b = &rgba[static_cast<std::size_t>(height - 1 - y) * row];
    std::copy(a, a + row, tmp.data());
    std::copy(b, b + row, a);
    std::copy(tmp.data(), tmp.data() + row, b);
  }
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // a screenshot is opaque
  return rgba;
}

bool View::saveScreenshot(const std::string& path) {
  if (!window_ || !kept_) {
    Log::error("view: no frame to save as {}", path);
    return false;
  }
  int w = 0, h = 0;
  std::vector<uint8_t> rgba = readPixels(w, h);
  std::error_code ec;
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
    Log::error("view: cannot write the screenshot {}", path);
    return false;
  }
  Log::info("view: screenshot {} ({}x{})", path, w, h);
  return true;
}

}  // namespace dr

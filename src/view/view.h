#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context, the 3D renderer, Dear ImGui for the
// widgets, SDL2_mixer for sound, and the player's keyboard, pad, mouse and touch. It plugs into
// the engine's frame as its hooks: input is sampled before the frame, the scene drawn after it.
// The view only reads the scene, and feeds input in the way headless scripts do.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ad_overlay.h"
#include "engine/engine.h"
#include "engine/frame_stats.h"
#include "view/audio_device.h"
#include "view/first_frame_warmup.h"
#include "view/render/ui_pass.h"
#include "view/renderer.h"
#include "view/ui_drawer.h"
#include "view/ui_fonts.h"
#include "view/window_module.h"

namespace dr {

class View : public GameWindow {
public:
  View(Engine& engine, ViewOptions options);
  ~View() override;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // SDL's video, which open() starts too; started sooner, the window opens that much quicker.
  static void connectDisplay();
  bool open() override;
  void close();
  bool isOpen() const { return window_ != nullptr; }

  // The ad networks' shared overlay: banners and the full-screen card are drawn from it.
  // (Closing goes through the caller's code, which links the overlay; the view only reads it.)
  void setAdOverlay(AdOverlay* overlay) override {
    ui_.setAdOverlay(overlay, [overlay] {
      if (overlay) overlay->close();
    });
  }
  void setTranslator(TextTranslator translator) override { ui_.setTranslator(std::move(translator)); }
  void clearFrameStats() { stats_.clear(); }

  void sampleInput(InputState& input) override;
  void present(Scene& scene) override;

  // The last kept frame (see keepLastFrame; F12 keeps its own) as a PNG. Returns false (logged)
  // when there is none or it cannot be written.
  bool saveScreenshot(const std::string& path);
  // The last kept frame, RGBA rows from the top; empty when none was kept.
  std::vector<uint8_t> readPixels(int& width, int& height);

  const FrameStats& frameStats() const { return stats_; }
  double firstPresentClockS() const override { return firstPresentClockS_; }
  const RenderStats& renderStats() const { return renderer_.stats(); }
  glm::ivec2 drawableSize() const { return drawable_; }
  glm::ivec2 windowSize() const override;
  const UiLayout& uiLayout() const override { return ui_.layout(); }

private:
  void keepFrame();
  void handleEvent(const SDL_Event& e);
  // Makes the window what the engine's switch says, once per change.
  void followFullscreen();
  static int onEventQueued(void* self, SDL_Event* e);
  void openFirstPad();

  struct Finger {
    SDL_FingerID id;
    glm::vec2 pos;  // window units
    bool lifted;    // up since the last frame, which has not seen it yet
  };

  Engine& engine_;
  ViewOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  SDL_GameController* pad_ = nullptr;
  bool imgui_ = false;
  SceneRenderer renderer_;
  UiPass uiPass_;
#ifndef __EMSCRIPTEN__
  FirstFrameWarmup warmup_;
#endif
  UiDrawer ui_;
  UiFonts fonts_;
  AudioDevice audio_;
  FrameStats stats_;

  GLuint keptFbo_ = 0, keptColor_ = 0;
  glm::ivec2 keptSize_{0};
  bool kept_ = false;
  glm::ivec2 drawable_{0};
  uint64_t lastPresentTicks_ = 0;
  bool presented_ = false;
  double firstPresentClockS_ = 0.0;
  bool screenshotRequested_ = false;
  bool windowFullscreen_ = false;  // the mode last asked of the window

  // Presses since the last frame, kept for it even when the key, button or mouse is up again.
  std::array<bool, static_cast<std::size_t>(Key::Count)> keyTaps_{};
  std::array<bool, SDL_CONTROLLER_BUTTON_MAX> padTaps_{};
  std::optional<glm::vec2> mouseTap_;
  bool wentToBackground_ = false;
  std::vector<Finger> fingers_;
  std::vector<glm::vec2> pointers_;
};

}  // namespace dr

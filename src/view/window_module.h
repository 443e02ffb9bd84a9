#pragma once
// What the program reaches of the view, which it loads as a module (engine/module.h) only when
// it opens a window or draws the icon: a headless run maps none of SDL, GL, ImGui or the mixer.
// Nothing here includes their headers.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/module.h"
#include "engine/ui_layout.h"

namespace dr {

class AdOverlay;

struct ViewOptions {
  int width = 1280, height = 720;  // the window's size; full screen follows Engine::fullscreen
  std::string dataDir;         // F12 screenshots land here
  std::string cacheDir;        // what the renderer keeps between runs (nothing when empty)
  std::string screenshotPath;  // when set, the last frame is saved here as the view closes
  bool vsync = false;          // off: benchmarks measure the renderer, not the display
  bool audio = true;
  // Copies every frame aside so that readPixels and the screenshot at close can read it: a
  // whole-window copy a frame, for tests and screenshots only.
  bool keepLastFrame = false;
};

// The platform's translation of a text the scene holds in English. `scratch` is the drawer's for
// texts put together around a number; the result must stay valid until the next call and be
// NUL-terminated (text fields' hints go to ImGui as C strings).
using TextTranslator = std::function<std::string_view(std::string_view english, std::span<char> scratch)>;

// The game's window as the program drives it: input before each frame, the scene drawn after.
class GameWindow : public FrameHooks {
public:
  // Opens the window, GL context, UI and audio. False, with the reason logged, when there is
  // no display or GL 3.3; audio failing only makes the game silent.
  virtual bool open() = 0;
  // The ad networks' shared overlay: banners and the full-screen card are drawn from it.
  virtual void setAdOverlay(AdOverlay* overlay) = 0;
  // The platform's translation of what the UI draws.
  virtual void setTranslator(TextTranslator translator) = 0;
  // Window units (mouse coordinates), which the UI layout works in.
  virtual glm::ivec2 windowSize() const = 0;
  virtual const UiLayout& uiLayout() const = 0;
  // When the first frame was presented, in seconds of the system's monotonic clock (the one a
  // launcher reads before it starts the game); 0 before then.
  virtual double firstPresentClockS() const = 0;
};

inline constexpr int kViewModuleAbi = 3;
inline constexpr const char* kViewModuleFile = "view.so";
inline constexpr const char* kViewModuleEntry = "dustriders_view_module";

struct ViewModule {
  ModuleStamp stamp;
  // Connects to the display ahead of makeWindow, so that the program can do its own work (the
  // saved game) meanwhile; a failure is the window's to report when it opens.
  void (*connectDisplay)();
  std::unique_ptr<GameWindow> (*makeWindow)(Engine& engine, const ViewOptions& options);
  // See game_icon.h and message_box.h.
  bool (*exportIcons)(const std::string& dir);
  bool (*showErrorBox)(const std::string& text);
};

}  // namespace dr

// Weak: a program that does not link the view in finds it null and loads the module instead.
extern "C" __attribute__((weak)) const dr::ModuleStamp* dustriders_view_module();

#pragma once
// Rehearses the first frame's looks (view/render/first_frame_rehearsal.h) on worker threads, each
// with a GL context of its own current on a hidden window of the same kind as the game's, while
// the window's context builds the renderer. Desktop only: the browser has no threads for it, and
// a WebGL implementation compiles in a process of its own anyway.
#include <SDL.h>
#include <imgui.h>

#include <glm/glm.hpp>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "view/quality.h"
#include "view/render/program_cache.h"
#include "view/render/first_frame_rehearsal.h"

namespace dr {

class FirstFrameWarmup {
public:
  FirstFrameWarmup() = default;
  FirstFrameWarmup(const FirstFrameWarmup&) = delete;
  FirstFrameWarmup& operator=(const FirstFrameWarmup&) = delete;
  ~FirstFrameWarmup() { release(); }

  // Starts the rehearsals of a frame at `quality` for a `drawable`-sized window, unless a mark in
  // `programFolder` says they were done with this driver and these shaders (the driver's shader
  // cache then holds the looks) or the process may use one CPU only. On the thread that made the
  // window (SDL's rule for windows), with the window's context current or, sooner, before it is
  // made; `atlas` must keep its pixels until finish().
  void start(const std::string& programFolder, int quality, glm::ivec2 drawable, ImFontAtlas& atlas);
  // Waits for the rehearsals, drawing each look once more in the window's context as its own
  // rehearsal ends, and leaves the mark once every look was drawn: before the first frame is
  // drawn. With the window's context current; `shaders` are the window's, which keep the
  // programs the renderer built (loaded here, not compiled again).
  void finish(const ShaderLibrary& shaders);
  // Lets go of the rehearsals' contexts and window, and hands back what the driver's compilers
  // took on their threads, which stays with those threads' heaps (the game keeps them from
  // shrinking, View::open): once the first frame is up, or before SDL closes, waiting for
  // rehearsals still going (then unmarked). With the window's context current.
  void release();

private:
  void work(SDL_GLContext gl);
  // Once the workers are done (or they would be waited for anyway): glibc's heap step back.
  void joinWorkers();

  ProgramCache marks_;
  uint64_t sources_ = 0;
  QualitySettings quality_;
  glm::ivec2 drawable_{0};
  UiAtlasImage atlas_;
  std::vector<FirstFrameLook> looks_;
  std::atomic<std::size_t> next_{0};
  // Per look: 0 while its rehearsal runs, then 1 drawn or -1 failed; guarded by ended_.
  std::vector<int> outcomes_;
  std::mutex ended_;
  std::condition_variable lookEnded_;
  std::size_t current_ = 0;  // workers whose context is current on their thread
  SDL_Window* window_ = nullptr;
  std::vector<SDL_GLContext> contexts_;
  // Contexts are made, bound and let go of one at a time: SDL swaps the display's error handler,
  // which is the process's, around each.
  std::mutex display_;
  std::condition_variable madeCurrent_;
  std::vector<std::thread> workers_;
};

}  // namespace dr

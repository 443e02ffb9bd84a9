#include "view/first_frame_warmup.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>

#include "engine/cpus.h"
#include "engine/log.h"
#include "view/render/shader_library.h"

namespace dr {
namespace {

constexpr std::string_view kMark = "first-frame.rehearsed";
// While the rehearsals run, half a dozen threads run the driver's shader compiler, which takes
// and frees tens of megabytes a program: heaps grown in steps this large change the process's
// mappings a few times instead of hundreds, and every such change holds up the page faults of all
// the other threads. Not for longer: the scene loaded meanwhile would keep a few megabytes more.
constexpr int kRehearsalHeapStepBytes = 16 << 20;
constexpr int kHeapStepBytes = 128 << 10;  // glibc's own
constexpr int kLaterLooksNiceness = 6;

}  // namespace

void FirstFrameWarmup::start(const std::string& programFolder, int quality, glm::ivec2 drawable, ImFontAtlas& atlas) {
  marks_ = ProgramCache(programFolder, kGlDialect);
  sources_ = ShaderLibrary(shaderFolder(), kGlDialect).sourcesHash();
  // On one CPU the rehearsals would only take turns with the window's context.
  const int cpus = allowedCpus();
  if (cpus < 2 || marks_.marked(kMark, sources_)) return;
  next_ = 0;
  quality_ = qualitySettings(quality);
  drawable_ = drawable;
  atlas_ = uiAtlasImage(atlas);
  looks_ = firstFrameLooks(quality_);
  outcomes_.assign(looks_.size(), 0);
  SDL_Window* const mainWindow = SDL_GL_GetCurrentWindow();
  const SDL_GLContext mainGl = SDL_GL_GetCurrentContext();
  // Never shown: its back buffer only gives the rehearsals the window's format.
  window_ = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window_) {
    Log::debug("view: no window to rehearse the first frame in: {}", SDL_GetError());
    return;
  }
  mallopt(M_TOP_PAD, kRehearsalHeapStepBytes);
  // One more than the CPUs: the window's thread waits for them once its renderer is up and the
  // first scene loaded.
  const int workers = std::min(cpus + 1, static_cast<int>(looks_.size()));
  current_ = 0;
  for (int i = 0; i < workers; ++i) {
    // Made here, a couple of milliseconds each: a worker's own would wait for the display while
    // the others make theirs. SDL makes it current here; the worker takes it over, and begins
    // its look before the next context is made, which would keep the display from it as long.
    std::unique_lock<std::mutex> lock(display_);
    SDL_GLContext gl = SDL_GL_CreateContext(window_);
    SDL_GL_MakeCurrent(mainWindow, mainGl);
    if (!gl) {
      Log::debug("view: no context to rehearse the first frame in: {}", SDL_GetError());
      break;
    }
    contexts_.push_back(gl);
    workers_.emplace_back([this, gl] { work(gl); });
    madeCurrent_.wait(lock, [this] { return current_ == workers_.size(); });
  }
}

void FirstFrameWarmup::work(SDL_GLContext gl) {
  {
    const std::lock_guard<std::mutex> lock(display_);
    SDL_GL_MakeCurrent(window_, gl);
    ++current_;
  }
  madeCurrent_.notify_one();
  // Compiled here whatever the program cache keeps: the window's context stores them.
  const ShaderLibrary shaders(shaderFolder(), kGlDialect);
  for (std::size_t i = next_++; i < looks_.size(); i = next_++) {
    // The costliest look, the first, is the one the first frame waits for last unless it has
    // the larger share of the CPUs: the others give way to it (and to the window's thread).
    // Linux keeps a niceness per thread: `0` is this one.
    if (i > 0) setpriority(PRIO_PROCESS, 0, kLaterLooksNiceness);
    const bool drawn = rehearse(looks_[i], shaders, quality_, drawable_, glm::ivec2(0), atlas_);
    {
      const std::lock_guard<std::mutex> lock(ended_);
      outcomes_[i] = drawn ? 1 : -1;
    }
    lookEnded_.notify_one();
  }
  const std::lock_guard<std::mutex> lock(display_);
  SDL_GL_MakeCurrent(window_, nullptr);
}

void FirstFrameWarmup::finish(const ShaderLibrary& shaders) {
  if (workers_.empty()) return;
  // The shader cache hands a rehearsed look to any context, but what the driver builds around it
  // for the context that draws (llvmpipe's setup and its copies of the programs' code) stays
  // with that context: the first frame would build it again, one look after another. Drawn here
  // as each rehearsal ends, while the window's thread would only wait for the last.
  std::vector<bool> seen(looks_.size(), false);
  bool allDrawn = true;
  for (std::size_t left = looks_.size(); left > 0; --left) {
    std::size_t i = 0;
    int outcome = 0;
    {
      std::unique_lock<std::mutex> lock(ended_);
      lookEnded_.wait(lock, [&] {
        for (i = 0; i < looks_.size(); ++i)
          if (!seen[i] && outcomes_[i] != 0) return true;
        return false;
      });
      outcome = outcomes_[i];
    }
    seen[i] = true;
    if (outcome < 0 || !rehearse(looks_[i], shaders, quality_, drawable_, drawable_, atlas_)) allDrawn = false;
  }
  joinWorkers();
  if (allDrawn) marks_.mark(kMark, sources_);
}

void FirstFrameWarmup::joinWorkers() {
  for (std::thread& t : workers_) t.join();
  workers_.clear();
  mallopt(M_TOP_PAD, kHeapStepBytes);
}

void FirstFrameWarmup::release() {
  if (!window_) return;
  joinWorkers();
  for (SDL_GLContext gl : contexts_) SDL_GL_DeleteContext(gl);
  contexts_.clear();
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  malloc_trim(0);
}

}  // namespace dr

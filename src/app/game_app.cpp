#include "app/game_app.h"

#include <csignal>
#include <cstdio>
#include <fmt/format.h>
#include <future>
#include <nlohmann/json.hpp>

#include "app/balance.h"
#include "app/browser_loop.h"
#include "app/options.h"
#include "app/race_report.h"
#include "app/script.h"
#include "app/service_set.h"
#include "app/telemetry.h"
#include "app/version.h"
#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/frame_stats.h"
#include "engine/frame_stats.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "physics/nav_mesh.h"
#include "scenes/world/world_terrain.h"
#include "platform/store_open.h"
#include "scenes/data_node.h"
#include "scenes/scene_registry.h"
#include "state/fullscreen_setting.h"
#include "state/keys.h"
#include "state/scenes.h"
#include "view/window_module.h"

namespace dr {
namespace {

// The handler only stores the signal number, since little else is allowed inside one; the frame
// loop polls it between frames. 0 can stand for "none" because signal numbers are positive.
volatile std::sig_atomic_t gStopSignal = 0;
extern "C" void onStopSignal(int sig) { gStopSignal = sig; }

void installSignalHandlers() {
  struct sigaction sa {};
  sa.sa_handler = onStopSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  // A child process (the address opener) closing its pipe must not end the game, and a file
  // size limit must turn into a failed write (which the store reports and retries), not a kill.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

// Keys and names are the player's: nlohmann escapes them, and replaces invalid UTF-8 rather
// than throwing over it.
std::string jsonText(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// One JSON object, `{"coins": 5, ...}`, floats in their shortest decimal form.
void dumpPrefs(const Prefs& prefs) {
  std::string out = "{";
  for (auto& [k, slot] : prefs.entries()) {
    // Longer than the opening brace means an entry has been written, so a comma is due.
    if (out.size() > 1) out += ", ";
    out += jsonText(k) + ": ";
    if (auto* i = std::get_if<int32_t>(&slot.value)) out += fmt::format("{}", *i);
    else if (auto* f = std::get_if<float>(&slot.value)) out += fmt::format("{}", *f);
    else out += jsonText(std::get<std::string>(slot.value));
  }
  std::printf("%s}\n", out.c_str());
}

// Prints one tab-separated line per object, with the tag and button fields present only where they
// apply. A button with click bindings A and B and a press binding C shows "A,B,C(down)"; one with
// no bindings shows "-".
void listObjects(const Scene& scene) {
  for (auto& o : scene.objects()) {
    std::string line = fmt::format("{}\tactive={}\tself={}", o->path(), o->activeInHierarchy() ? 1 : 0,
                                   o->activeSelf() ? 1 : 0);
    if (!o->tag.empty()) line += fmt::format("\ttag={}", o->tag);
    if (auto* b = o->get<Button>()) {
      std::string ops;
      for (auto& binding : b->onClick) ops += (ops.empty() ? "" : ",") + binding.name;
      for (auto& binding : b->onDown) ops += (ops.empty() ? "" : ",") + binding.name + "(down)";
      for (auto& binding : b->onUp) ops += (ops.empty() ? "" : ",") + binding.name + "(up)";
      line += fmt::format("\tbutton={}\tinteractable={}", ops.empty() ? "-" : ops, b->interactable ? 1 : 0);
    }
    std::printf("%s\n", line.c_str());
  }
}

bool hasDisplay() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#endif
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// The view, linked in or loaded on first use; null, with the reason printed, when it is missing
// or from another build.
const ViewModule* viewModule() {
  const ModuleLoad load = loadModule(dustriders_view_module, kViewModuleFile, kViewModuleEntry, kViewModuleAbi);
  if (!load.table) std::fprintf(stderr, "dustriders: %s; reinstall the game, or run it with --headless\n", load.error.c_str());
  return reinterpret_cast<const ViewModule*>(load.table);
}

// Input for a frame: the window's devices (or nothing, headless), then the script's holds.
class AppHooks : public FrameHooks {
public:
  AppHooks(GameWindow* view, ScriptRunner* script, const Engine& engine) : view_(view), script_(script), engine_(engine) {}
  void sampleInput(InputState& input) override {
    if (view_) view_->sampleInput(input);
    else input.clearKeys();
    if (script_) script_->applyHolds(engine_, input);
  }
  void present(Scene& scene) override {
    if (view_) view_->present(scene);
  }

private:
  GameWindow* view_;
  ScriptRunner* script_;
  const Engine& engine_;
};

}  // namespace

int runGame(const std::vector<std::string>& args) {
  ParseResult parsed = parseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "dustriders: %s\n", parsed.error.c_str());
    return 2;
  }
  Options opt = parsed.options;
  if (opt.help) {
    std::printf("%s", helpText().c_str());
    return 0;
  }
  if (opt.version) {
    std::printf("%s\n", versionText().c_str());
    return 0;
  }
  if (!assets().found()) {
    std::fprintf(stderr, "dustriders: %s\n", assets().failure().c_str());
    return 1;
  }
  if (opt.exportIcon) {
    const ViewModule* module = viewModule();
    return module && module->exportIcons(*opt.exportIcon) ? 0 : 1;
  }
  Log::setVerbose(opt.verbose);
  useBakedHeights(bakedHeights());
  useBakedNavMeshes(bakedNavMeshes());

  std::vector<ScriptAction> actions;
  if (opt.scriptPath) {
    ScriptParse sp = readScript(*opt.scriptPath);
    if (!sp.error.empty()) {
      std::fprintf(stderr, "dustriders: --script %s: %s\n", opt.scriptPath->c_str(), sp.error.c_str());
      return 2;
    }
    actions = std::move(sp.actions);
  }

  if (opt.balance) return runBalance(opt);
  std::unique_ptr<Telemetry> telemetry;
  if (opt.telemetry) {
    telemetry = std::make_unique<Telemetry>();
    if (!telemetry->open(*opt.telemetry)) {
      std::fprintf(stderr, "dustriders: --telemetry: cannot write '%s'\n", opt.telemetry->c_str());
      return 2;
    }
  }

  // Windowed unless asked otherwise. Without a display a windowed game would show nothing and
  // run its menu for ever, so it says so and stops.
  const bool headless = opt.headless || opt.listObjects.has_value();
  if (!headless && !hasDisplay()) {
    std::fprintf(stderr, "dustriders: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                         "run it from a desktop, or with --headless\n");
    return 1;
  }

  // The window's code is loaded before anything is written, so that a broken install changes
  // nothing.
  const ViewModule* viewCode = nullptr;
  if (!headless && !(viewCode = viewModule())) return 1;

  installSignalHandlers();
  const std::string dataDir = opt.dataDir.empty() ? defaultDataDir() : opt.dataDir;
  const DataFolderLock folderLock = dataDir.empty() ? DataFolderLock{} : lockDataFolder(dataDir);
  if (folderLock.status() == DataFolderLock::Status::Busy) {
    std::fprintf(stderr, "dustriders: %s\n", folderLock.message().c_str());
    // Started from a desktop's menu, nobody reads the terminal.
    if (viewCode) viewCode->showErrorBox(folderLock.message());
    return 1;
  }
  // With a window, the saved game opens (a first start writes its file) on a thread while the
  // window's display connects. A page has no thread to spare for it, and a headless run nothing to
  // overlap it with.
#ifdef __EMSCRIPTEN__
  const std::launch storeLaunch = std::launch::deferred;
#else
  const std::launch storeLaunch = viewCode ? std::launch::async : std::launch::deferred;
#endif
  std::future<StoreOpenResult> opening =
      std::async(storeLaunch, [&dataDir] { return dataDir.empty() ? StoreOpenResult{} : openStore(dataDir); });
  if (viewCode) viewCode->connectDisplay();
  StoreOpenResult store = opening.get();
  if (store.backend) Log::openFile(dataDir + "/dustriders.log");
  else if (dataDir.empty()) Log::error("no data folder is known (HOME unset); the saved game lives in memory only");

  const bool onDisk = store.backend != nullptr;
  auto prefs = std::make_unique<Prefs>(std::move(store.backend));
  if (!onDisk) prefs->keepInMemory(std::move(store.stored));
  Engine engine(std::move(prefs), opt.seed);
  for (auto& [key, value] : opt.sets) engine.prefs().set(key, value);
  if (opt.race) engine.prefs().setInt(keys::LevelNumber, *opt.race);
  if (opt.vehicle) engine.prefs().setInt(keys::player, *opt.vehicle);
  // The platform keeps its quality level between launches, as a phone's player settings do;
  // ours is the level the menu last stored.
  if (const int32_t q = engine.prefs().getInt(keys::Quality); q >= 0 && q < kQualityLevels && engine.prefs().has(keys::Quality))
    engine.setQualityLevel(q);
  keepFullscreenSetting(engine, opt.fullscreen);
  std::string firstScene = opt.race ? std::string(scenes::Race) : opt.scene;

  std::unique_ptr<GameWindow> view;
  if (viewCode) {
    ViewOptions vo;
    vo.width = opt.width;
    vo.height = opt.height;
    vo.dataDir = dataDir;
    vo.cacheDir = defaultCacheDir();
    if (opt.screenshot) {
      vo.screenshotPath = *opt.screenshot;
      vo.keepLastFrame = true;
    }
    view = viewCode->makeWindow(engine, vo);
    // A game nobody can see would run its menu for ever; the view has logged why.
    if (!view->open()) {
      std::fprintf(stderr, "dustriders: cannot open a window; run it with --headless to play without one\n");
      return 1;
    }
  }

  ServiceSetOptions so;
  so.dataDir = store.backend || !dataDir.empty() ? dataDir : std::string();
  so.seed = opt.seed;
  so.desktopOpener = !headless;
  so.autopilot = opt.autopilot;
  so.promoUrl = opt.promoUrl ? &*opt.promoUrl : nullptr;
  so.offline = opt.offline;
  ServiceSet serviceSet(engine, so);
  if (view) {
    view->setAdOverlay(&serviceSet.overlay());
    // The scenes stay in English; the platform translates what is drawn.
    const Localization& localization = serviceSet.localization();
    view->setTranslator([&localization](std::string_view english, std::span<char> scratch) {
      return localization.translate(english, scratch);
    });
  }
  try {
    registerGameScenes(engine, serviceSet.services());
  } catch (const DataFileError& e) {
    // A broken install: say what is wrong where, and start nothing.
    Log::error("{}", e.what());
    return 1;
  }

  if (opt.listObjects) {
    engine.loadSceneNow(*opt.listObjects);
    listObjects(*engine.scene());
    return 0;
  }

  ScriptRunner script(std::move(actions));
  AppHooks hooks(view.get(), &script, engine);
  engine.setHooks(&hooks);

  RaceRecorder recorder(engine);
  FrameStats stats;
  engine.loadSceneNow(firstScene);
  recorder.afterFrame();

  const auto wallStart = std::chrono::steady_clock::now();
  auto last = wallStart;
  uint64_t loadsSeen = engine.sceneLoads();
  // One pass of the frame loop; false once the run is over.
  auto frame = [&]() -> bool {
    if (engine.quitRequested() || gStopSignal) return false;
    auto now = std::chrono::steady_clock::now();
    float realDt = headless ? opt.dtS : std::chrono::duration<float>(now - last).count();
    last = now;
    engine.runFrame(realDt);
    script.queueClicks(engine);
    recorder.afterFrame();
    if (telemetry)
      telemetry->afterFrame(engine, view ? view->uiLayout() : UiLayout{}, view ? view->windowSize() : glm::ivec2(kUiReference));
    if (opt.progress) recorder.printProgress();
    auto after = std::chrono::steady_clock::now();
    stats.record(headless ? std::chrono::duration<float>(after - now).count() : realDt);

    if (opt.frames && engine.frameCount() >= *opt.frames) return false;
    if (opt.seconds && engine.unscaledSeconds() >= *opt.seconds) return false;
    if (engine.sceneLoads() != loadsSeen) {
      loadsSeen = engine.sceneLoads();
      if (opt.untilScene && engine.sceneName() == *opt.untilScene) return false;
    }
    return true;
  };
  auto finish = [&]() -> int {
    if (opt.progress) recorder.endProgress();
    if (gStopSignal) Log::info("stopped by signal {}; the saved game is written", static_cast<int>(gStopSignal));

    const double firstPresentClockS = view ? view->firstPresentClockS() : 0.0;
    // The view saves the last frame as it closes.
    view.reset();
    engine.flushStore();
    const double wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    if (opt.report) std::printf("%s\n", recorder.reportJson(wallS).c_str());
    if (opt.bench) std::printf("%s\n", stats.json(firstPresentClockS).c_str());
    if (opt.dumpPrefs) dumpPrefs(engine.prefs());
    engine.setHooks(nullptr);
    return script.failures() > 0 ? 1 : 0;
  };
#ifdef __EMSCRIPTEN__
  // The browser calls each frame; this never returns, and what the loop uses stays in place.
  runBrowserLoop(frame, finish);
#else
  while (frame()) {
  }
  return finish();
#endif
}

}  // namespace dr

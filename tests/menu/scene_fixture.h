#pragma once
// A headless game for scene tests: an engine on an in-memory store, the real Menu and Ending
// scenes, a "Race" that only notes which level it was asked for, ad stand-ins that never fill by
// themselves (tests force readiness), and recorders for analytics and opened addresses.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/ad_overlay.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "platform/ads/first_ad_network.h"
#include "platform/ads/second_ad_network.h"
#include "platform/analytics.h"
#include "platform/deployment.h"
#include "platform/http_client.h"
#include "platform/url_opener.h"
#include "scenes/ending_scene.h"
#include "scenes/game_services.h"
#include "scenes/menu_scene.h"
#include "state/keys.h"
#include "state/static_flags.h"

namespace dr::test {

class SceneFixture : public ::testing::Test {
protected:
  SceneFixture()
      : ads1(overlay, AdNetworkSettings{0.5f, 0.0f, 1}), ads2(overlay, AdNetworkSettings{0.5f, 0.0f, 2}) {
    deployment = defaultDeployment();
    // Nothing is fetched unless a test points the promotion somewhere; a refused port fails fast.
    deployment.jsonURL = "http://127.0.0.1:1/none.json";
    services.ads1 = &ads1;
    services.ads2 = &ads2;
    services.analytics = &analytics;
    services.http = &http;
    services.opener = &opener;
    services.deployment = &deployment;
    engine.addService(ads1);
    engine.addService(ads2);
    engine.registerScene("Menu", [this](Scene& s) { buildMenuScene(s, services); });
    engine.registerScene("Ending", [this](Scene& s) { buildEndingScene(s, services); });
    engine.registerScene("Race", [this](Scene&) {
      ++raceLoads;
      raceLevel = prefs().getInt(keys::LevelNumber);
    });
    EndScreenFlags::EndingBool = false;
    PlayerFlags::winlose = 0;
  }
  ~SceneFixture() override {
    EndScreenFlags::EndingBool = false;
    PlayerFlags::winlose = 0;
  }

  Prefs& prefs() { return engine.prefs(); }
  Scene& scene() { return *engine.scene(); }

  void load(const char* name) {
    engine.loadSceneNow(name);
    frame();  // first frame: start-up
  }
  void frame() { engine.runFrame(1.0f / 60.0f); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void runSeconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

  SceneObject& obj(const char* name) {
    SceneObject* o = scene().find(name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) throw std::runtime_error(std::string("no object ") + name);
    return *o;
  }
  bool shown(const char* name) { return obj(name).activeInHierarchy(); }
  bool own(const char* name) { return obj(name).activeSelf(); }
  const std::string& text(const char* name) { return obj(name).get<TextLabel>()->text; }
  bool click(const char* name) { return engine.click(obj(name)); }
  template <class T> T& component() {
    T* c = nullptr;
    for (auto& o : scene().objects())
      if ((c = o->get<T>())) break;
    if (!c) throw std::runtime_error("component missing");
    return *c;
  }

  AdOverlay overlay;
  FirstAdNetwork ads1;
  SecondAdNetwork ads2;
  RecordingAnalytics analytics;
  HttpClient http;
  RecordingUrlOpener opener;
  Deployment deployment;
  GameServices services;
  int raceLoads = 0;
  int raceLevel = -1;
  // Last, so the scene (and what it holds) ends before the services it uses.
  Engine engine;
};

}  // namespace dr::test

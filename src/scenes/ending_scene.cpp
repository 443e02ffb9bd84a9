/*
 * Creates the music, the two result components and the screen, then joins them. Buttons get
 * operations that call a component or act on the scene directly, and the components get pointers
 * to the widgets they work on. Widgets are looked up by name, so the names here must match those
 * in the "ending" screen.
 */
#include "scenes/ending_scene.h"

#include <fmt/format.h>

#include <array>
#include <string>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "platform/deployment.h"
#include "results/end_screen.h"
#include "results/player_statistics.h"
#include "scenes/game_services.h"
#include "scenes/screens/screen_builder.h"

namespace dr {

namespace {

void wireStatistics(const BuiltScreen& ui, playerStatistics& stats) {
  // Pointers to the member pointers let one loop fill all fifteen row fields. With i = 0 it looks
  // up "pos1", "Time1" and "Red1" and stores them in the first member of each group.
  std::array<TextLabel**, 5> names{&stats.pos1, &stats.pos2, &stats.pos3, &stats.pos4, &stats.pos5};
  std::array<TextLabel**, 5> times{&stats.Time1, &stats.Time2, &stats.Time3, &stats.Time4, &stats.Time5};
  std::array<SceneObject**, 5> reds{&stats.Red1, &stats.Red2, &stats.Red3, &stats.Red4, &stats.Red5};
  for (std::size_t i = 0; i < names.size(); ++i) {
    *names[i] = &ui.get<TextLabel>(fmt::format("pos{}", i + 1));
    *times[i] = &ui.get<TextLabel>(fmt::format("Time{}", i + 1));
    *reds[i] = &ui.object(fmt::format("Red{}", i + 1));
  }
  stats.PlayerPosition = &ui.get<TextLabel>("PlayerPosition");
  stats.PlayerPosition2 = &ui.get<TextLabel>("PlayerPosition2");
  stats.XTime = &ui.get<TextLabel>("XTime");
  stats.XDrift = &ui.get<TextLabel>("XDrift");
  stats.XNos = &ui.get<TextLabel>("XNos");
  stats.TotalTime = &ui.get<TextLabel>("TotalTime");
  stats.TotalDrift = &ui.get<TextLabel>("TotalDrift");
  stats.TotalNos = &ui.get<TextLabel>("TotalNos");
  stats.TotalResult = &ui.get<TextLabel>("TotalResult");
}

}  // namespace

void buildEndingScene(Scene& s, const GameServices& services) {
  const Deployment& dep = deploymentOf(services);

  auto& music = s.create("BackgroundMusic").add<AudioSource>();
  music.clip = "ending_music";
  music.loop = true;
  music.playOnAwake = true;
  music.volume = 0.7f;

  auto& end = s.create("EndScreen").add<endScreen>();
  end.ads1 = services.ads1;
  end.analytics = services.analytics;
  end.adUnitBanner1 = dep.adUnitBanner1;
  end.adUnitBanner2 = dep.adUnitBanner2;
  auto& stats = s.create("Statistics").add<playerStatistics>();
  stats.ads1 = services.ads1;
  stats.ads2 = services.ads2;
  stats.adUnitInterstitial1 = dep.adUnitInterstitial1;
  stats.adUnitInterstitial2 = dep.adUnitInterstitial2;

  // ui is gone when this function returns, while the components and operations keep what it looked
  // up, so those references must be to objects that live on in the scene.
  const BuiltScreen ui = buildScreen(s, loadScreen("ending"));
  // end is itself a reference, so the capture binds to the component and stays valid after this
  // function returns, for as long as the component lives.
  ui.get<Button>("SkipBtn").bind("endScreen.SkipBtn", [&end] { end.SkipBtn(); });
  ui.get<Button>("RestartBtn").bind("endScreen.RestartBtn", [&end] { end.RestartBtn(); });
  ui.get<Button>("MenuBtn").bind("endScreen.MenuBtn", [&end] { end.MenuBtn(); });
  ui.get<Button>("DoubleCoins").bind("playerStatistics.DoubleCoins", [&stats] { stats.DoubleCoins(); });
  ui.get<Button>("ShowBannerbtn").bind("endScreen.ShowBannerbtn", [&end] { end.ShowBannerbtn(); });
  SceneObject& quit = ui.object("QuitSetting");
  ui.get<Button>("QuitApp").bind("Engine.requestQuit", [&s] { s.engine().requestQuit(); });
  ui.get<Button>("CloseQuitSetting").bind("hide QuitSetting", [&quit] { quit.setActive(false); });

  end.Loading = &ui.object("Loading");
  end.winpanel = &ui.object("winpanel");
  end.losepanel = &ui.object("losepanel");
  end.QuitSetting = &quit;
  end.backgrndMusic = &music;
  end.MainPanel = &ui.object("MainPanel");
  wireStatistics(ui, stats);
}

}  // namespace dr

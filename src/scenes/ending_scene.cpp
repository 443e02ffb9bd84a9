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
#include "scenes/ui_kit.h"

namespace dr {

namespace {

// This screen's own shades over the shared palette.
constexpr glm::vec4 kShade{0.03f, 0.04f, 0.06f, 0.86f};

void hidden(SceneObject& o) { o.setActive(false); }

}  // namespace

void buildEndingScene(Scene& scene, const GameServices& services) {
  Scene& s = scene;
  const Deployment& dep = deploymentOf(services);

  SceneObject& musicObj = s.create("BackgroundMusic");
  auto& music = musicObj.add<AudioSource>();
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

  SceneObject& canvas = s.create("Canvas");
  canvas.add<Canvas>();
  panel(s, &canvas, "Backdrop", {0, 0}, {1280, 720}, palette::backdrop).get<Panel>()->rounding = 0.0f;

  // ---- Main panel: result banner, score card, standings, buttons --------------------------
  SceneObject& mainPanel = panel(s, &canvas, "MainPanel", {0, 0}, {1280, 720}, {0, 0, 0, 0});
  hidden(mainPanel);
  SceneObject& win = panel(s, &mainPanel, "winpanel", {340, 20}, {600, 90}, palette::good, Icon::Trophy);
  label(s, &win, "WinTxt", {0, 0}, {600, 90}, "YOU WIN!", TextStyle::Huge);
  SceneObject& lose = panel(s, &mainPanel, "losepanel", {340, 20}, {600, 90}, palette::bad, Icon::Skull);
  label(s, &lose, "LoseTxt", {0, 0}, {600, 90}, "RACE LOST", TextStyle::Huge);
  hidden(win);
  hidden(lose);

  SceneObject& scoreCard = panel(s, &mainPanel, "ScoreCard", {60, 130}, {560, 440}, palette::card);
  label(s, &scoreCard, "PlaceTxt", {24, 16}, {200, 40}, "YOUR PLACE", TextStyle::Small, palette::muted, Icon::Trophy,
        Align::Left);
  auto& place = label(s, &scoreCard, "PlayerPosition", {24, 52}, {240, 100}, "-", TextStyle::Huge, palette::action,
                      Icon::None, Align::Left);
  struct ScoreRow {
    const char* title;
    Icon icon;
    const char* mult;
    const char* product;
  };
  const std::array<ScoreRow, 3> rows{{
      {"Time", Icon::Clock, "XTime", "TotalTime"},
      {"Drift", Icon::Car, "XDrift", "TotalDrift"},
      {"Nitro", Icon::Flag, "XNos", "TotalNos"},
  }};
  std::array<TextLabel*, 3> mults{}, products{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const float y = 170.0f + 64.0f * static_cast<float>(i);
    SceneObject& r = panel(s, &scoreCard, fmt::format("ScoreRow{}", i), {20, y}, {520, 56}, palette::row);
    label(s, &r, fmt::format("ScoreRow{}Txt", i), {16, 0}, {180, 56}, rows[i].title, TextStyle::Body, palette::text,
          rows[i].icon, Align::Left);
    mults[i] = &label(s, &r, rows[i].mult, {220, 0}, {100, 56}, "x1", TextStyle::Body, palette::teal);
    products[i] = &label(s, &r, rows[i].product, {340, 0}, {160, 56}, "0", TextStyle::Title, palette::text,
                         Icon::None, Align::Right);
  }
  SceneObject& totalRow = panel(s, &scoreCard, "TotalRow", {20, 370}, {520, 60}, palette::action);
  label(s, &totalRow, "TotalTxt", {16, 0}, {180, 60}, "TOTAL", TextStyle::Title, palette::text, Icon::None, Align::Left);
  auto& totalResult = label(s, &totalRow, "TotalResult", {260, 0}, {240, 60}, "0", TextStyle::Title, palette::text,
                            Icon::Coin, Align::Right);

  SceneObject& standings = panel(s, &mainPanel, "Standings", {660, 130}, {560, 440}, palette::card);
  label(s, &standings, "StandingsTxt", {24, 16}, {300, 40}, "STANDINGS", TextStyle::Title, palette::action, Icon::Flag,
        Align::Left);
  auto& place2 = label(s, &standings, "PlayerPosition2", {400, 16}, {140, 40}, "-", TextStyle::Title, palette::teal,
                       Icon::Trophy, Align::Right);
  std::array<TextLabel*, 5> names{}, times{};
  std::array<SceneObject*, 5> reds{};
  for (int k = 1; k <= 5; ++k) {
    const float y = 70.0f + 72.0f * static_cast<float>(k - 1);
    const auto i = static_cast<std::size_t>(k - 1);
    panel(s, &standings, fmt::format("Row{}", k), {20, y}, {520, 62}, palette::row);
    // The player's highlight lies over the row's plate and under its texts.
    reds[i] = &panel(s, &standings, fmt::format("Red{}", k), {20, y}, {520, 62}, palette::action);
    hidden(*reds[i]);
    label(s, &standings, fmt::format("Rank{}", k), {30, y}, {60, 62}, fmt::format("{}", k), TextStyle::Title,
          palette::muted);
    names[i] = &label(s, &standings, fmt::format("pos{}", k), {100, y}, {240, 62}, "---", TextStyle::Body,
                      palette::text, Icon::None, Align::Left);
    times[i] = &label(s, &standings, fmt::format("Time{}", k), {340, y}, {180, 62}, "--:--:--", TextStyle::Body,
                      palette::text, Icon::Stopwatch, Align::Right);
  }

  button(s, &mainPanel, "SkipBtn", {60, 600}, {270, 96}, "SKIP  2,500", Icon::Lock, palette::action, TextStyle::Body)
      .bind("endScreen.SkipBtn", [&end] { end.SkipBtn(); });
  button(s, &mainPanel, "RestartBtn", {350, 600}, {250, 96}, "RETRY", Icon::Play, palette::button, TextStyle::Body)
      .bind("endScreen.RestartBtn", [&end] { end.RestartBtn(); });
  button(s, &mainPanel, "MenuBtn", {620, 600}, {250, 96}, "MENU", Icon::Back, palette::button, TextStyle::Body)
      .bind("endScreen.MenuBtn", [&end] { end.MenuBtn(); });
  button(s, &mainPanel, "DoubleCoins", {890, 600}, {330, 96}, "DOUBLE COINS", Icon::Coin, palette::good,
         TextStyle::Body)
      .bind("playerStatistics.DoubleCoins", [&stats] { stats.DoubleCoins(); });
  button(s, &mainPanel, "ShowBannerbtn", {1060, 34}, {180, 64}, "Ads", Icon::Star, palette::button, TextStyle::Small)
      .bind("endScreen.ShowBannerbtn", [&end] { end.ShowBannerbtn(); });

  // ---- Cover and quit panel, drawn over everything ------------------------------------------
  SceneObject& loading = panel(s, &canvas, "Loading", {0, 0}, {1280, 720}, palette::backdrop);
  loading.get<Panel>()->rounding = 0.0f;
  label(s, &loading, "LoadingFlag", {590, 210}, {100, 100}, "", TextStyle::Huge, palette::text, Icon::Flag);
  label(s, &loading, "LoadingTxt", {0, 320}, {1280, 120}, "LOADING...", TextStyle::Huge, palette::action);
  label(s, &loading, "LoadingHint", {0, 450}, {1280, 40}, "Counting your coins", TextStyle::Small, palette::muted);
  SceneObject& quit = panel(s, &canvas, "QuitSetting", {0, 0}, {1280, 720}, kShade);
  hidden(quit);
  SceneObject& quitBox = panel(s, &quit, "QuitBox", {400, 210}, {480, 300}, palette::card);
  label(s, &quitBox, "QuitTxt", {0, 40}, {480, 80}, "LEAVE THE DUST?", TextStyle::Title);
  button(s, &quitBox, "QuitApp", {40, 180}, {190, 90}, "QUIT", Icon::None, palette::bad, TextStyle::Title)
      .bind("Engine.requestQuit", [&s] { s.engine().requestQuit(); });
  button(s, &quitBox, "CloseQuitSetting", {250, 180}, {190, 90}, "STAY", Icon::Play, palette::good, TextStyle::Title)
      .bind("hide QuitSetting", [&quit] { quit.setActive(false); });

  // ---- Wiring --------------------------------------------------------------------------------
  end.Loading = &loading;
  end.winpanel = &win;
  end.losepanel = &lose;
  end.QuitSetting = &quit;
  end.backgrndMusic = &music;
  end.MainPanel = &mainPanel;

  stats.pos1 = names[0];
  stats.pos2 = names[1];
  stats.pos3 = names[2];
  stats.pos4 = names[3];
  stats.pos5 = names[4];
  stats.Time1 = times[0];
  stats.Time2 = times[1];
  stats.Time3 = times[2];
  stats.Time4 = times[3];
  stats.Time5 = times[4];
  stats.Red1 = reds[0];
  stats.Red2 = reds[1];
  stats.Red3 = reds[2];
  stats.Red4 = reds[3];
  stats.Red5 = reds[4];
  stats.PlayerPosition = &place;
  stats.PlayerPosition2 = &place2;
  stats.XTime = mults[0];
  stats.XDrift = mults[1];
  stats.XNos = mults[2];
  stats.TotalTime = products[0];
  stats.TotalDrift = products[1];
  stats.TotalNos = products[2];
  stats.TotalResult = &totalResult;
}

}  // namespace dr

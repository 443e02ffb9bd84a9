#include "scenes/menu_scene.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <string>

#include "ads/admobdemo.h"
#include "engine/audio.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "menu/demo.h"
#include "menu/level_screen.h"
#include "menu/menu_screen.h"
#include "menu/rate_us.h"
#include "menu/turntable.h"
#include "platform/deployment.h"
#include "scenes/game_services.h"
#include "state/level_table.h"

namespace dr {

namespace {

// One palette for every screen of the menu: dusk blue panels, dust orange for actions.
namespace palette {
constexpr glm::vec4 clear{0.0f, 0.0f, 0.0f, 0.0f};
constexpr glm::vec4 shade{0.04f, 0.05f, 0.08f, 0.72f};
constexpr glm::vec4 bar{0.07f, 0.08f, 0.12f, 0.90f};
constexpr glm::vec4 card{0.12f, 0.14f, 0.20f, 0.96f};
constexpr glm::vec4 button{0.20f, 0.24f, 0.33f, 1.0f};
constexpr glm::vec4 action{0.96f, 0.55f, 0.14f, 1.0f};
constexpr glm::vec4 teal{0.18f, 0.72f, 0.68f, 1.0f};
constexpr glm::vec4 good{0.30f, 0.78f, 0.36f, 1.0f};
constexpr glm::vec4 bad{0.86f, 0.27f, 0.21f, 1.0f};
constexpr glm::vec4 text{0.97f, 0.95f, 0.90f, 1.0f};
constexpr glm::vec4 muted{0.62f, 0.65f, 0.72f, 1.0f};
constexpr glm::vec4 pointer{1.0f, 0.86f, 0.20f, 1.0f};
}  // namespace palette

SceneObject& panel(Scene& s, SceneObject* parent, std::string name, glm::vec2 pos, glm::vec2 size,
                   glm::vec4 color, Icon icon = Icon::None) {
  SceneObject& o = s.create(std::move(name), parent);
  auto& p = o.add<Panel>();
  p.pos = pos;
  p.size = size;
  p.color = color;
  p.icon = icon;
  return o;
}

TextLabel& label(Scene& s, SceneObject* parent, std::string name, glm::vec2 pos, glm::vec2 size,
                 std::string text, TextStyle style = TextStyle::Body, glm::vec4 color = palette::text,
                 Icon icon = Icon::None, Align align = Align::Center) {
  SceneObject& o = s.create(std::move(name), parent);
  auto& l = o.add<TextLabel>();
  l.pos = pos;
  l.size = size;
  l.text = std::move(text);
  l.style = style;
  l.color = color;
  l.icon = icon;
  l.align = align;
  return l;
}

Button& button(Scene& s, SceneObject* parent, std::string name, glm::vec2 pos, glm::vec2 size,
               std::string text, Icon icon = Icon::None, glm::vec4 color = palette::button,
               TextStyle style = TextStyle::Body) {
  SceneObject& o = s.create(std::move(name), parent);
  auto& b = o.add<Button>();
  b.pos = pos;
  b.size = size;
  b.label = std::move(text);
  b.icon = icon;
  b.color = color;
  b.style = style;
  return b;
}

// A first-run pointer sitting just above the control it points at.
SceneObject& pointerAbove(Scene& s, SceneObject* parent, std::string name, const Button& target) {
  auto& l = label(s, parent, std::move(name), {target.pos.x + target.size.x * 0.5f - 70.0f, target.pos.y - 44.0f},
                  {140.0f, 40.0f}, "TAP HERE", TextStyle::Body, palette::pointer, Icon::Play);
  return l.object();
}

void hidden(SceneObject& o) { o.setActive(false); }

struct QuadLook {
  const char* name;
  const char* material;
  glm::vec4 color;
  float speed, acceleration, grip;  // 0..1, for the garage's bars
};

constexpr std::array<QuadLook, 5> kQuads{{
    {"SAND FOX", "quad_orange", {0.95f, 0.52f, 0.12f, 1.0f}, 0.45f, 0.50f, 0.55f},
    {"RED VIPER", "quad_red", {0.85f, 0.16f, 0.14f, 1.0f}, 0.58f, 0.60f, 0.58f},
    {"MUD HOG", "quad_green", {0.26f, 0.62f, 0.25f, 1.0f}, 0.66f, 0.62f, 0.80f},
    {"BLUE STORM", "quad_blue", {0.15f, 0.42f, 0.90f, 1.0f}, 0.80f, 0.78f, 0.70f},
    {"GOLD RUSH", "quad_gold", {0.92f, 0.78f, 0.22f, 1.0f}, 0.95f, 0.92f, 0.86f},
}};

constexpr std::array<const char*, 4> kSchemeNames{"Buttons", "Tilt", "Wheel", "Joystick"};
constexpr std::array<const char*, 4> kLanguages{"English", "Espanol", "Francais", "Deutsch"};

Icon kindIcon(RaceKind k) {
  switch (k) {
    case RaceKind::Classic: return Icon::Flag;
    case RaceKind::TimeTrial: return Icon::Stopwatch;
    case RaceKind::OnevsOne: return Icon::Versus;
    case RaceKind::Elimination: return Icon::Skull;
  }
  return Icon::None;
}

const Deployment& deploymentOf(const GameServices& services) {
  static const Deployment builtIn = defaultDeployment();
  return services.deployment ? *services.deployment : builtIn;
}

}  // namespace

void buildMenuScene(Scene& scene, const GameServices& services) {
  Scene& s = scene;
  const Deployment& dep = deploymentOf(services);

  // ---- 3D backdrop: the garage's turning stand with the five quads --------------------------
  SceneObject& cameraObj = s.create("MenuCamera");
  cameraObj.localPosition = {0.0f, 1.7f, -5.2f};
  cameraObj.localRotation = glm::angleAxis(glm::radians(12.0f), glm::vec3(1, 0, 0));
  cameraObj.add<Camera>().fieldOfView = 45.0f;
  SceneObject& sun = s.create("MenuSun");
  sun.localRotation = glm::angleAxis(glm::radians(50.0f), glm::vec3(1, 0, 0));
  {
    auto& l = sun.add<Light>();
    l.kind = LightKind::Directional;
    l.intensity = 1.2f;
  }
  SceneObject& stand = s.create("GarageStand");
  stand.localPosition = {1.2f, 0.0f, 0.0f};
  stand.add<Turntable>();
  {
    auto& r = stand.add<Renderer>();
    r.mesh = "turntable";
    r.materials.push_back({"garage_floor", {0.30f, 0.31f, 0.35f, 1.0f}, {}});
  }
  std::array<SceneObject*, 5> quads{};
  for (std::size_t i = 0; i < kQuads.size(); ++i) {
    SceneObject& q = s.create(fmt::format("Quad{}", i), &stand);
    q.localPosition = {0.0f, 0.15f, 0.0f};
    auto& r = q.add<Renderer>();
    r.mesh = "quad_bike";
    r.materials.push_back({kQuads[i].material, kQuads[i].color, {}});
    quads[i] = &q;
  }

  // ---- Music -------------------------------------------------------------------------------
  SceneObject& musicObj = s.create("BackgroundMusic");
  auto& music = musicObj.add<AudioSource>();
  music.clip = "menu_music";
  music.loop = true;
  music.playOnAwake = true;
  music.volume = 0.7f;

  // ---- Components (wired below, once their widgets exist) -----------------------------------
  auto& menu = s.create("MenuController").add<MenuScreen>();
  auto& links = s.create("Links").add<RateUs>();
  links.opener = services.opener;
  links.storePage = dep.storePage;
  links.privacyPage = dep.privacyPage;
  links.crossPromo = dep.crossPromo;
  auto& promo = s.create("Promotion").add<Demo>();
  promo.http = services.http;
  promo.opener = services.opener;
  promo.jsonURL = services.promoUrlOverride ? services.promoUrlOverride : dep.jsonURL;
  auto& ads = s.create("Ads").add<admobdemo>();
  ads.ads1 = services.ads1;
  ads.ads2 = services.ads2;
  ads.appId = dep.appId;
  ads.adUnitBanner1 = dep.adUnitBanner1;
  ads.adUnitBanner2 = dep.adUnitBanner2;
  ads.adUnitInterstitial1 = dep.adUnitInterstitial1;
  ads.adUnitInterstitial2 = dep.adUnitInterstitial2;
  ads.gameId = dep.gameId;

  SceneObject& canvas = s.create("Canvas");
  canvas.add<Canvas>();

  // ---- Top bar: always on screen -------------------------------------------------------------
  SceneObject& top = panel(s, &canvas, "TopBar", {0, 0}, {1280, 80}, palette::bar);
  label(s, &top, "Title", {32, 10}, {420, 60}, "DUST RIDERS", TextStyle::Title, palette::action, Icon::Flag,
        Align::Left);
  ads.coinstxt = &label(s, &top, "coinstxt", {860, 14}, {220, 52}, "0", TextStyle::Title, palette::text,
                        Icon::Coin, Align::Right);
  button(s, &top, "VustoAdmobCoinsAds", {1100, 12}, {160, 56}, "+1000", Icon::Play, palette::good)
      .bind("admobdemo.VustoAdmobCoinsAds", [&ads] { ads.VustoAdmobCoinsAds(); });

  // ---- Panels --------------------------------------------------------------------------------
  SceneObject& menuScr = panel(s, &canvas, "MenuScr", {0, 80}, {1280, 640}, palette::clear);
  SceneObject& garageScr = panel(s, &canvas, "GarageScr", {0, 80}, {1280, 640}, palette::clear);
  SceneObject& levelScr = panel(s, &canvas, "LevelScr", {0, 80}, {1280, 640}, palette::shade);
  SceneObject& settingScr = panel(s, &canvas, "SettingScr", {140, 100}, {1000, 600}, palette::card, Icon::Gear);
  SceneObject& languageScr = panel(s, &canvas, "LanguageScr", {340, 160}, {600, 420}, palette::card);
  SceneObject& quitScr = panel(s, &canvas, "QuitScr", {0, 0}, {1280, 720}, palette::shade);
  hidden(garageScr);
  hidden(levelScr);
  hidden(settingScr);
  hidden(languageScr);
  hidden(quitScr);

  auto swap = [](SceneObject& showIt, SceneObject& hideIt) {
    return [&showIt, &hideIt] {
      hideIt.setActive(false);
      showIt.setActive(true);
    };
  };
  auto open = [](SceneObject& o) { return [&o] { o.setActive(true); }; };
  auto close = [](SceneObject& o) { return [&o] { o.setActive(false); }; };

  // ---- Main panel ----------------------------------------------------------------------------
  label(s, &menuScr, "MoreGamesTxt", {40, 12}, {300, 30}, "MORE GAMES", TextStyle::Small, palette::muted,
        Icon::Star, Align::Left);
  for (std::size_t i = 0; i < RateUs::kCrossPromoCount; ++i) {
    const RateUs::Operation opFn = RateUs::kCrossPromoOps[i];
    button(s, &menuScr, fmt::format("CrossPromo{}", i + 1), {40.0f + 88.0f * static_cast<float>(i), 44},
           {80, 64}, fmt::format("{}", i + 1), Icon::Car, palette::button, TextStyle::Small)
        .bind(fmt::format("RateUs.CrossPromo{}", i + 1), [&links, opFn] { (links.*opFn)(); });
  }
  auto& customBtn = button(s, &menuScr, "CustomBtn", {1060, 44}, {180, 64}, "HOT GAME", Icon::Star, palette::teal);
  customBtn.bind("Demo.OpenLink", [&promo] { promo.OpenLink(); });
  // Hidden until this load's fetch says there is something to promote.
  hidden(customBtn.object());

  auto& openLevel = button(s, &menuScr, "OpenLevelScr", {490, 400}, {300, 120}, "PLAY", Icon::Play, palette::action,
                           TextStyle::Huge);
  openLevel.bind("show LevelScr, hide MenuScr", swap(levelScr, menuScr))
      .bind("admobdemo.VustoAdmobLevels", [&ads] { ads.VustoAdmobLevels(); });
  auto& openGarage = button(s, &menuScr, "OpenGarage", {140, 420}, {260, 96}, "GARAGE", Icon::Car,
                            palette::button, TextStyle::Title);
  openGarage.bind("show GarageScr, hide MenuScr", swap(garageScr, menuScr));
  button(s, &menuScr, "OpenSettingScr", {880, 420}, {260, 96}, "SETTINGS", Icon::Gear, palette::button,
         TextStyle::Title)
      .bind("show SettingScr", open(settingScr));
  button(s, &menuScr, "rateus", {40, 556}, {200, 68}, "RATE US", Icon::Star)
      .bind("RateUs.rateus", [&links] { links.rateus(); });
  button(s, &menuScr, "Privacypolicy", {260, 556}, {200, 68}, "PRIVACY", Icon::None)
      .bind("RateUs.Privacypolicy", [&links] { links.Privacypolicy(); });
  button(s, &menuScr, "OpenQuitScr", {1040, 556}, {200, 68}, "EXIT", Icon::Back, palette::bad)
      .bind("show QuitScr", open(quitScr));
  SceneObject& level1hand = pointerAbove(s, &menuScr, "level1hand", openLevel);
  SceneObject& hand2 = pointerAbove(s, &menuScr, "hand2", openGarage);
  hidden(level1hand);
  hidden(hand2);

  // ---- Garage --------------------------------------------------------------------------------
  auto& coinsTxt = label(s, &garageScr, "CoinsTxt", {40, 24}, {260, 56}, "0", TextStyle::Title, palette::text,
                         Icon::Coin, Align::Left);
  button(s, &garageScr, "PreviousQuad", {40, 250}, {110, 110}, "<", Icon::None, palette::button, TextStyle::Huge)
      .bind("MenuScreen.PreviousQuad", [&menu] { menu.PreviousQuad(); });
  button(s, &garageScr, "NextQuad", {700, 250}, {110, 110}, ">", Icon::None, palette::button, TextStyle::Huge)
      .bind("MenuScreen.NextQuad", [&menu] { menu.NextQuad(); });
  std::array<SceneObject*, 5> specs{};
  for (std::size_t i = 0; i < kQuads.size(); ++i) {
    SceneObject& spec = panel(s, &garageScr, fmt::format("QuadSpecs{}", i), {860, 24}, {380, 250}, palette::card);
    label(s, &spec, fmt::format("QuadName{}", i), {20, 12}, {340, 48}, kQuads[i].name, TextStyle::Title,
          kQuads[i].color);
    const std::array<std::pair<const char*, float>, 3> bars{
        {{"Speed", kQuads[i].speed}, {"Acceleration", kQuads[i].acceleration}, {"Grip", kQuads[i].grip}}};
    for (std::size_t b = 0; b < bars.size(); ++b) {
      const float y = 76.0f + 56.0f * static_cast<float>(b);
      label(s, &spec, fmt::format("QuadSpec{}Name{}", i, b), {20, y}, {160, 24}, bars[b].first, TextStyle::Small,
            palette::muted, Icon::None, Align::Left);
      SceneObject& track = panel(s, &spec, fmt::format("QuadSpec{}Bar{}", i, b), {20, y + 26}, {340, 16},
                                 palette::button);
      panel(s, &track, fmt::format("QuadSpec{}Fill{}", i, b), {0, 0}, {340.0f * bars[b].second, 16}, palette::action);
    }
    specs[i] = &spec;
  }
  auto& selectBtn = button(s, &garageScr, "SelectBtn", {470, 520}, {340, 96}, "SELECT", Icon::Car, palette::good,
                           TextStyle::Title);
  selectBtn.bind("MenuScreen.SelectBrn", [&menu] { menu.SelectBrn(); });
  auto& buyBtn = button(s, &garageScr, "BuyBtn", {420, 520}, {440, 96}, "", Icon::None, palette::action);
  buyBtn.bind("MenuScreen.QuadPurchaser", [&menu] { menu.QuadPurchaser(); });
  auto& buyPrice = label(s, &buyBtn.object(), "BuyPrice", {0, 0}, {440, 96}, "Buy", TextStyle::Body, palette::text,
                         Icon::Coin);
  button(s, &garageScr, "CloseGarage", {40, 540}, {200, 76}, "BACK", Icon::Back)
      .bind("hide GarageScr, show MenuScr", swap(menuScr, garageScr));

  // ---- Settings ------------------------------------------------------------------------------
  label(s, &settingScr, "SettingsTitle", {0, 12}, {1000, 56}, "SETTINGS", TextStyle::Title, palette::action);
  auto& musicBtn = button(s, &settingScr, "MusicBtn", {40, 84}, {230, 84}, "Music", Icon::Music);
  musicBtn.bind("MenuScreen.MusicBtn", [&menu] { menu.MusicBtn(); });
  auto& musicOn = label(s, &musicBtn.object(), "MusicON", {150, 50}, {70, 28}, "ON", TextStyle::Small, palette::good);
  auto& musicOff = label(s, &musicBtn.object(), "MusicOFF", {150, 50}, {70, 28}, "OFF", TextStyle::Small, palette::bad);
  auto& soundBtn = button(s, &settingScr, "SoundBtn", {290, 84}, {230, 84}, "Sound", Icon::Sound);
  soundBtn.bind("MenuScreen.SoundBtn", [&menu] { menu.SoundBtn(); });
  auto& soundOn = label(s, &soundBtn.object(), "SoundON", {150, 50}, {70, 28}, "ON", TextStyle::Small, palette::good);
  auto& soundOff = label(s, &soundBtn.object(), "SoundOFF", {150, 50}, {70, 28}, "OFF", TextStyle::Small, palette::bad);
  label(s, &settingScr, "GraphicsTxt", {560, 76}, {300, 30}, "Graphics", TextStyle::Small, palette::muted,
        Icon::Gear, Align::Left);
  SceneObject& sliderObj = s.create("QualitySlider", &settingScr);
  auto& slider = sliderObj.add<Slider>();
  slider.pos = {560, 112};
  slider.size = {280, 44};
  slider.color = palette::action;
  slider.minValue = 0.0f;
  slider.maxValue = 4.0f;
  slider.wholeNumbers = true;
  slider.value = 2.0f;
  slider.onValueChanged.push_back({"MenuScreen.GraphicBtn", [&menu] { menu.GraphicBtn(); }});
  auto& qualityTxt = label(s, &settingScr, "QualityTxt", {850, 108}, {130, 52}, "Medium", TextStyle::Body);

  auto& nameField = s.create("playerNametxt", &settingScr).add<TextField>();
  nameField.pos = {40, 200};
  nameField.size = {420, 72};
  nameField.color = palette::button;
  nameField.placeholder = "Your rider name";
  auto& nameOk = button(s, &settingScr, "PlayerName", {480, 200}, {150, 72}, "OK", Icon::None, palette::action);
  nameOk.bind("MenuScreen.PlayerName", [&menu] { menu.PlayerName(); });
  auto& nameSet = label(s, &settingScr, "playerNameSet", {650, 200}, {310, 72}, "", TextStyle::Title, palette::teal);

  label(s, &settingScr, "ControlsTxt", {40, 300}, {300, 30}, "Controls", TextStyle::Small, palette::muted,
        Icon::None, Align::Left);
  std::array<SceneObject*, 4> highlights{};
  const Button* scheme0 = nullptr;
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 pos{40.0f + 236.0f * static_cast<float>(i), 340.0f};
    // The highlight sits behind its button as a glowing frame.
    SceneObject& hl = panel(s, &settingScr, fmt::format("ContBtnON{}", i), pos - glm::vec2(6), {228, 112},
                            palette::action);
    hidden(hl);
    highlights[static_cast<std::size_t>(i)] = &hl;
    auto& b = button(s, &settingScr, fmt::format("Scheme{}", i), pos, {216, 100}, kSchemeNames[static_cast<std::size_t>(i)],
                     Icon::Car, palette::button, TextStyle::Title);
    b.bind(fmt::format("MenuScreen.ControlerNumber({})", i), [&menu, i] { menu.ControlerNumber(i); });
    if (i == 0) scheme0 = &b;
  }
  button(s, &settingScr, "ShowBannerbtn", {40, 500}, {210, 68}, "Show banner")
      .bind("admobdemo.ShowBannerbtn", [&ads] { ads.ShowBannerbtn(); });
  button(s, &settingScr, "RemoveBannerbtn", {270, 500}, {210, 68}, "Hide banner")
      .bind("admobdemo.RemoveBannerbtn", [&ads] { ads.RemoveBannerbtn(); });
  button(s, &settingScr, "OpenLanguageScr", {500, 500}, {210, 68}, "Language", Icon::Flag)
      .bind("show LanguageScr", open(languageScr));
  auto& closeSettings = button(s, &settingScr, "CloseSettingScr", {760, 500}, {200, 68}, "DONE", Icon::Back,
                               palette::good);
  closeSettings.bind("hide SettingScr, show MenuScr", swap(menuScr, settingScr));
  SceneObject& hand3 = pointerAbove(s, &settingScr, "hand3", nameOk);
  SceneObject& hand4 = pointerAbove(s, &settingScr, "hand4", *scheme0);
  SceneObject& hand5 = pointerAbove(s, &settingScr, "hand5", closeSettings);
  hidden(hand3);
  hidden(hand4);
  hidden(hand5);

  // ---- Language --------------------------------------------------------------------------------
  label(s, &languageScr, "LanguageTitle", {0, 12}, {600, 56}, "LANGUAGE", TextStyle::Title, palette::action, Icon::Flag);
  const Button* firstLanguage = nullptr;
  for (std::size_t i = 0; i < kLanguages.size(); ++i) {
    const glm::vec2 pos{40.0f + 270.0f * static_cast<float>(i % 2), 110.0f + 110.0f * static_cast<float>(i / 2)};
    auto& b = button(s, &languageScr, fmt::format("Lang{}", kLanguages[i]), pos, {250, 88}, kLanguages[i],
                     Icon::None, palette::button, TextStyle::Title);
    b.bind("hide LanguageScr", close(languageScr));
    if (i == 0) firstLanguage = &b;
  }
  auto& closeLanguage = button(s, &languageScr, "CloseLanguageScr", {200, 330}, {200, 68}, "OK", Icon::Back,
                               palette::good);
  closeLanguage.bind("hide LanguageScr", close(languageScr));
  SceneObject& handLang = pointerAbove(s, &languageScr, "handLang", *firstLanguage);
  SceneObject& hand1 = pointerAbove(s, &languageScr, "hand1", closeLanguage);
  hidden(handLang);
  hidden(hand1);

  // ---- Level select ----------------------------------------------------------------------------
  auto& levels = levelScr.add<LevelScreen>();
  label(s, &levelScr, "LevelTitle", {40, 12}, {400, 50}, "SELECT LEVEL", TextStyle::Title, palette::action,
        Icon::Flag, Align::Left);
  SceneObject& barTrack = panel(s, &levelScr, "LevelBar", {460, 26}, {320, 22}, palette::button);
  SceneObject& part1 = panel(s, &barTrack, "LevelPart1", {0, 0}, {107, 22}, palette::teal);
  SceneObject& part2 = panel(s, &barTrack, "LevelPart2", {0, 0}, {213, 22}, palette::teal);
  SceneObject& part3 = panel(s, &barTrack, "LevelPart3", {0, 0}, {320, 22}, palette::teal);
  label(s, &levelScr, "LevelsOpenTxt", {820, 14}, {200, 44}, "Open:", TextStyle::Body, palette::muted, Icon::Lock,
        Align::Right);
  auto& identity = label(s, &levelScr, "levelidentity", {1030, 14}, {80, 44}, "0", TextStyle::Title);
  for (int i = 0; i < 30; ++i) {
    const int level = i + 1;
    const glm::vec2 pos{40.0f + 76.0f * static_cast<float>(i % 10), 84.0f + 84.0f * static_cast<float>(i / 10)};
    const RaceKind kind = raceKindOf(level).value_or(RaceKind::Classic);
    auto& b = button(s, &levelScr, fmt::format("Level{}", level), pos, {68, 72}, fmt::format("{}", level),
                     kindIcon(kind), palette::button, TextStyle::Title);
    // Only the first level is open by the scene itself; progress opens the rest.
    b.interactable = level == 1;
    b.bind(fmt::format("LevelScreen.levelNumber({})", level), [&levels, level] { levels.levelNumber(level); });
    levels.levels.push_back(&b.object());
  }
  SceneObject& details = panel(s, &levelScr, "LevelDetails", {820, 84}, {420, 330}, palette::card);
  label(s, &details, "LevelTxt", {20, 14}, {120, 48}, "LEVEL", TextStyle::Body, palette::muted, Icon::None, Align::Left);
  auto& levelNumberTxt = label(s, &details, "LevelNumbertxt", {140, 8}, {120, 60}, "-", TextStyle::Huge, palette::action,
                               Icon::None, Align::Left);
  struct KindRow {
    const char* name;
    const char* title;
    const char* description;
    Icon icon;
  };
  const std::array<KindRow, 4> kinds{{
      {"Classic", "CLASSIC RACE", "Beat four riders to the line. Lose after 5 minutes.", Icon::Flag},
      {"TimeTrial", "TIME TRIAL", "90 seconds on the clock. Cross the line first.", Icon::Stopwatch},
      {"OnevsOne", "ONE VS ONE", "You against one rival. First across wins.", Icon::Versus},
      {"Elimination", "ELIMINATION", "No finish line: lead when the 90 s run out.", Icon::Skull},
  }};
  std::array<SceneObject*, 4> kindTitles{}, kindDescriptions{};
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    auto& t = label(s, &details, fmt::format("{}txt", kinds[k].name), {20, 78}, {380, 48}, kinds[k].title,
                    TextStyle::Title, palette::text, kinds[k].icon, Align::Left);
    auto& d = label(s, &details, fmt::format("{}txtD", kinds[k].name), {20, 130}, {380, 60}, kinds[k].description,
                    TextStyle::Small, palette::muted, Icon::None, Align::Left);
    hidden(t.object());
    hidden(d.object());
    kindTitles[k] = &t.object();
    kindDescriptions[k] = &d.object();
  }
  auto& five = label(s, &details, "FivePlayer", {20, 210}, {180, 44}, "5 RIDERS", TextStyle::Body, palette::teal,
                     Icon::Car, Align::Left);
  auto& two = label(s, &details, "TwoPlayer", {20, 210}, {180, 44}, "2 RIDERS", TextStyle::Body, palette::teal,
                    Icon::Versus, Align::Left);
  hidden(five.object());
  hidden(two.object());
  // Podium steps: only a full field has a second and a third place behind the winner's rival.
  auto& second = label(s, &details, "secondbr", {220, 264}, {90, 44}, "2nd", TextStyle::Body, palette::muted,
                       Icon::Trophy);
  auto& third = label(s, &details, "thirdbr", {310, 264}, {90, 44}, "3rd", TextStyle::Body, palette::muted,
                      Icon::Trophy);
  label(s, &details, "firstbr", {130, 264}, {90, 44}, "1st", TextStyle::Body, palette::action, Icon::Trophy);

  auto& skipBtn = button(s, &levelScr, "SkipLevelBtn", {40, 360}, {420, 84}, "UNLOCK NEXT  2,500", Icon::Lock,
                         palette::action, TextStyle::Title);
  skipBtn.bind("LevelScreen.SkipLevel", [&levels] { levels.SkipLevel(); });
  auto& levelCoins = label(s, &levelScr, "LevelCoinsTxt", {480, 370}, {240, 64}, "0", TextStyle::Title, palette::text,
                           Icon::Coin, Align::Left);
  auto& start = button(s, &levelScr, "loadScene", {880, 440}, {360, 110}, "START RACE", Icon::Play, palette::good,
                       TextStyle::Huge);
  start.bind("LevelScreen.loadScene", [&levels] { levels.loadScene(); });
  button(s, &levelScr, "CloseLevelScr", {40, 540}, {200, 76}, "BACK", Icon::Back)
      .bind("hide LevelScr, show MenuScr", swap(menuScr, levelScr));
  SceneObject& level2hand = pointerAbove(s, &levelScr, "level2hand", *levels.levels[0]->get<Button>());
  SceneObject& level3hand = pointerAbove(s, &levelScr, "level3hand", start);
  hidden(level2hand);
  hidden(level3hand);

  // ---- Quit ----------------------------------------------------------------------------------
  SceneObject& quitBox = panel(s, &quitScr, "QuitBox", {400, 210}, {480, 300}, palette::card, Icon::Back);
  label(s, &quitBox, "QuitTxt", {0, 30}, {480, 80}, "LEAVE THE DUST?", TextStyle::Title);
  button(s, &quitBox, "QuitBtn", {40, 170}, {190, 90}, "QUIT", Icon::None, palette::bad, TextStyle::Title)
      .bind("RateUs.QuitBtn", [&links] { links.QuitBtn(); });
  button(s, &quitBox, "CloseQuitScr", {250, 170}, {190, 90}, "RIDE ON", Icon::Play, palette::good, TextStyle::Title)
      .bind("hide QuitScr", close(quitScr));

  // ---- Wiring --------------------------------------------------------------------------------
  menu.MenuScr = &menuScr;
  menu.LevelScr = &levelScr;
  menu.SettingScr = &settingScr;
  menu.QuitScr = &quitScr;
  menu.LanguageScr = &languageScr;
  menu.handLang = &handLang;
  menu.hand1 = &hand1;
  menu.hand2 = &hand2;
  menu.hand3 = &hand3;
  menu.hand4 = &hand4;
  menu.hand5 = &hand5;
  menu.level1hand = &level1hand;
  menu.level2hand = &level2hand;
  menu.level3hand = &level3hand;
  menu.CoinsTxt = &coinsTxt;
  menu.MusicON = &musicOn.object();
  menu.MusicOFF = &musicOff.object();
  menu.SoundON = &soundOn.object();
  menu.SoundOFF = &soundOff.object();
  menu.backgrndMusic = &music;
  menu.playerNametxt = &nameField;
  menu.playerNameSet = &nameSet;
  menu.QualityTxt = &qualityTxt;
  menu.QualitySlider = &slider;
  menu.ContBtnON = highlights;
  menu.selectedIndex = 0;
  menu.Quads = quads;
  menu.QuadSpecs = specs;
  menu.SelectBtn = &selectBtn.object();
  menu.BuyBtn = &buyBtn.object();
  menu.BuyPrice = &buyPrice;

  levels.SkipLevelBtn = &skipBtn.object();
  levels.CoinsTxt = &levelCoins;
  levels.LevelPart1 = &part1;
  levels.LevelPart2 = &part2;
  levels.LevelPart3 = &part3;
  levels.Classictxt = kindTitles[0];
  levels.TimeTrialtxt = kindTitles[1];
  levels.OnevsOnetxt = kindTitles[2];
  levels.Eliminationtxt = kindTitles[3];
  levels.ClassictxtD = kindDescriptions[0];
  levels.TimeTrialtxtD = kindDescriptions[1];
  levels.OnevsOnetxtD = kindDescriptions[2];
  levels.EliminationtxtD = kindDescriptions[3];
  levels.LevelNumbertxt = &levelNumberTxt;
  levels.FivePlayer = &five.object();
  levels.TwoPlayer = &two.object();
  levels.secondbr = &second.object();
  levels.thirdbr = &third.object();
  levels.levelidentity = &identity;

  promo.CustomBtn = &customBtn.object();
}

}  // namespace dr

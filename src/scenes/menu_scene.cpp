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
#include "menu/save_notice.h"
#include "menu/turntable.h"
#include "platform/deployment.h"
#include "platform/localization.h"
#include "scenes/game_services.h"
#include "scenes/ui_kit.h"
#include "state/level_table.h"

namespace dr {

namespace {

// This screen's own shades over the shared palette.
constexpr glm::vec4 kShade{0.04f, 0.05f, 0.08f, 0.72f};
constexpr glm::vec4 kVeil{0.03f, 0.04f, 0.06f, 0.86f};

// A first-run pointer: a "TAP HERE" tag beside the control it guides to, its arrow touching
// the control's edge. `onLeft` puts the tag left of the control (arrow pointing right).
constexpr glm::vec2 kPointerTag{160.0f, 52.0f};
constexpr float kPointerArrow = 44.0f;
constexpr float kPointerGap = 8.0f;

SceneObject& pointerBeside(Scene& s, SceneObject* parent, std::string name, const Button& target, bool onLeft) {
  const float width = kPointerTag.x + kPointerArrow;
  const float y = target.pos.y + (target.size.y - kPointerTag.y) * 0.5f;
  const float x = onLeft ? target.pos.x - kPointerGap - width : target.pos.x + target.size.x + kPointerGap;
  SceneObject& o = s.create(std::move(name), parent);
  auto& frame = o.add<Panel>();
  frame.pos = {x, y};
  frame.size = {width, kPointerTag.y};
  frame.color = palette::clear;
  const float tagX = onLeft ? 0.0f : kPointerArrow;
  SceneObject& tag = panel(s, &o, o.name() + "Tag", {tagX, 0.0f}, kPointerTag, palette::pointer);
  tag.get<Panel>()->rounding = kPointerTag.y * 0.5f;
  label(s, &tag, o.name() + "Txt", {12.0f, 0.0f}, {kPointerTag.x - 24.0f, kPointerTag.y}, "TAP HERE", TextStyle::Body,
        palette::ink);
  label(s, &o, o.name() + "Arrow", {onLeft ? kPointerTag.x : 0.0f, 0.0f}, {kPointerArrow, kPointerTag.y}, "",
        TextStyle::Title, palette::pointer, onLeft ? Icon::Play : Icon::Back);
  return o;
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
// The language buttons' object names stay plain ASCII for scripts; each shows its language's own name.
constexpr std::array<std::pair<const char*, Language>, Localization::kLanguageCount> kLanguageButtons{{
    {"LangEnglish", Language::English},
    {"LangEspanol", Language::Spanish},
    {"LangFrancais", Language::French},
    {"LangDeutsch", Language::German},
}};
// A star at each language button's right end; only the current language's is shown.
using LanguageMarks = std::array<SceneObject*, kLanguageButtons.size()>;

void markChosen(const LanguageMarks& marks, Language chosen) {
  for (std::size_t k = 0; k < marks.size(); ++k) marks[k]->setActive(kLanguageButtons[k].second == chosen);
}

Icon kindIcon(RaceKind k) {
  switch (k) {
    case RaceKind::Classic: return Icon::Flag;
    case RaceKind::TimeTrial: return Icon::Stopwatch;
    case RaceKind::OnevsOne: return Icon::Versus;
    case RaceKind::Elimination: return Icon::Skull;
  }
  return Icon::None;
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
  // One balance on screen: the menu's start-up, the garage, the level skip, the reward and the
  // trickle all write this label.
  auto& coinsTxt = label(s, &top, "CoinsTxt", {860, 14}, {220, 52}, "0", TextStyle::Title, palette::text,
                         Icon::Coin, Align::Right);
  ads.coinstxt = &coinsTxt;
  button(s, &top, "VustoAdmobCoinsAds", {1100, 12}, {160, 56}, "+1000", Icon::Play, palette::good)
      .bind("admobdemo.VustoAdmobCoinsAds", [&ads] { ads.VustoAdmobCoinsAds(); });

  // ---- Panels --------------------------------------------------------------------------------
  // Settings, language and quit are cards over what is behind them: each is a veil over the whole
  // screen holding its card, so nothing behind shows through or takes a click.
  SceneObject& menuScr = panel(s, &canvas, "MenuScr", {0, 80}, {1280, 640}, palette::clear);
  SceneObject& garageScr = panel(s, &canvas, "GarageScr", {0, 80}, {1280, 640}, palette::clear);
  SceneObject& levelScr = panel(s, &canvas, "LevelScr", {0, 80}, {1280, 640}, kShade);
  SceneObject& settingScr = panel(s, &canvas, "SettingScr", {0, 80}, {1280, 640}, kVeil);
  SceneObject& languageScr = panel(s, &canvas, "LanguageScr", {0, 0}, {1280, 720}, kVeil);
  SceneObject& quitScr = panel(s, &canvas, "QuitScr", {0, 0}, {1280, 720}, kVeil);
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
  auto& customBtn = button(s, &menuScr, "CustomBtn", {1040, 44}, {200, 64}, "HOT GAME", Icon::Star, palette::teal);
  customBtn.bind("Demo.OpenLink", [&promo] { promo.OpenLink(); });
  // Hidden until this load's fetch says there is something to promote.
  hidden(customBtn.object());

  auto& openLevel = button(s, &menuScr, "OpenLevelScr", {460, 380}, {320, 124}, "PLAY", Icon::Play, palette::action,
                           TextStyle::Huge);
  openLevel.bind("show LevelScr, hide MenuScr", swap(levelScr, menuScr))
      .bind("admobdemo.VustoAdmobLevels", [&ads] { ads.VustoAdmobLevels(); });
  auto& openGarage = button(s, &menuScr, "OpenGarage", {40, 394}, {200, 96}, "GARAGE", Icon::Car, palette::button);
  openGarage.bind("show GarageScr, hide MenuScr", swap(garageScr, menuScr));
  button(s, &menuScr, "OpenSettingScr", {1040, 394}, {200, 96}, "SETTINGS", Icon::Gear, palette::button)
      .bind("show SettingScr", open(settingScr));
  button(s, &menuScr, "rateus", {40, 548}, {200, 72}, "RATE US", Icon::Star)
      .bind("RateUs.rateus", [&links] { links.rateus(); });
  button(s, &menuScr, "Privacypolicy", {260, 548}, {200, 72}, "PRIVACY", Icon::None)
      .bind("RateUs.Privacypolicy", [&links] { links.Privacypolicy(); });
  button(s, &menuScr, "OpenQuitScr", {1040, 548}, {200, 72}, "EXIT", Icon::Back, palette::bad)
      .bind("show QuitScr", open(quitScr));
  SceneObject& level1hand = pointerBeside(s, &menuScr, "level1hand", openLevel, false);
  SceneObject& hand2 = pointerBeside(s, &menuScr, "hand2", openGarage, false);
  hidden(level1hand);
  hidden(hand2);

  // ---- Garage --------------------------------------------------------------------------------
  button(s, &garageScr, "PreviousQuad", {40, 250}, {110, 110}, "<", Icon::None, palette::button, TextStyle::Huge)
      .bind("MenuScreen.PreviousQuad", [&menu] { menu.PreviousQuad(); });
  button(s, &garageScr, "NextQuad", {700, 250}, {110, 110}, ">", Icon::None, palette::button, TextStyle::Huge)
      .bind("MenuScreen.NextQuad", [&menu] { menu.NextQuad(); });
  std::array<SceneObject*, 5> quadPanels{};
  for (std::size_t i = 0; i < kQuads.size(); ++i) {
    SceneObject& quadPanel = panel(s, &garageScr, fmt::format("QuadSpecs{}", i), {860, 24}, {380, 250}, palette::card);
    label(s, &quadPanel, fmt::format("QuadName{}", i), {20, 12}, {340, 48}, kQuads[i].name, TextStyle::Title,
          kQuads[i].color);
    const std::array<std::pair<const char*, float>, 3> bars{
        {{"Speed", kQuads[i].speed}, {"Acceleration", kQuads[i].acceleration}, {"Grip", kQuads[i].grip}}};
    for (std::size_t b = 0; b < bars.size(); ++b) {
      const float y = 76.0f + 56.0f * static_cast<float>(b);
      label(s, &quadPanel, fmt::format("QuadSpec{}Name{}", i, b), {20, y}, {160, 24}, bars[b].first, TextStyle::Small,
            palette::muted, Icon::None, Align::Left);
      SceneObject& track = panel(s, &quadPanel, fmt::format("QuadSpec{}Bar{}", i, b), {20, y + 26}, {340, 16},
                                 palette::button);
      track.get<Panel>()->rounding = 8.0f;
      panel(s, &track, fmt::format("QuadSpec{}Fill{}", i, b), {0, 0}, {340.0f * bars[b].second, 16}, palette::action)
          .get<Panel>()
          ->rounding = 8.0f;
    }
    quadPanels[i] = &quadPanel;
  }
  auto& selectBtn = button(s, &garageScr, "SelectBtn", {470, 520}, {340, 96}, "SELECT", Icon::Car, palette::good,
                           TextStyle::Title);
  selectBtn.bind("MenuScreen.SelectBrn", [&menu] { menu.SelectBrn(); });
  // The price text is long when coins are short: the button is wide and the text wraps in it.
  auto& buyBtn = button(s, &garageScr, "BuyBtn", {400, 512}, {480, 104}, "", Icon::None, palette::action);
  buyBtn.bind("MenuScreen.QuadPurchaser", [&menu] { menu.QuadPurchaser(); });
  auto& buyPrice = label(s, &buyBtn.object(), "BuyPrice", {20, 4}, {440, 90}, "Buy", TextStyle::Body, palette::text,
                         Icon::Coin);
  button(s, &garageScr, "CloseGarage", {40, 540}, {200, 76}, "BACK", Icon::Back)
      .bind("hide GarageScr, show MenuScr", swap(menuScr, garageScr));

  // ---- Settings ------------------------------------------------------------------------------
  SceneObject& settingCard = panel(s, &settingScr, "SettingCard", {90, 12}, {1100, 616}, palette::card);
  label(s, &settingCard, "SettingsTitle", {0, 10}, {1100, 56}, "SETTINGS", TextStyle::Title, palette::action,
        Icon::Gear);
  // A toggle: the button is the plate, its word and its state are laid on it side by side.
  auto toggle = [&](const char* name, glm::vec2 pos, const char* word, Icon icon) -> Button& {
    auto& b = button(s, &settingCard, name, pos, {240, 84}, "");
    label(s, &b.object(), fmt::format("{}Txt", name), {18, 0}, {150, 78}, word, TextStyle::Body, palette::text, icon,
          Align::Left);
    return b;
  };
  auto& musicBtn = toggle("MusicBtn", {40, 84}, "Music", Icon::Music);
  musicBtn.bind("MenuScreen.MusicBtn", [&menu] { menu.MusicBtn(); });
  auto& musicOn = label(s, &musicBtn.object(), "MusicON", {168, 0}, {56, 78}, "ON", TextStyle::Body, palette::good);
  auto& musicOff = label(s, &musicBtn.object(), "MusicOFF", {168, 0}, {56, 78}, "OFF", TextStyle::Body, palette::bad);
  auto& soundBtn = toggle("SoundBtn", {300, 84}, "Sound", Icon::Sound);
  soundBtn.bind("MenuScreen.SoundBtn", [&menu] { menu.SoundBtn(); });
  auto& soundOn = label(s, &soundBtn.object(), "SoundON", {168, 0}, {56, 78}, "ON", TextStyle::Body, palette::good);
  auto& soundOff = label(s, &soundBtn.object(), "SoundOFF", {168, 0}, {56, 78}, "OFF", TextStyle::Body, palette::bad);
  label(s, &settingCard, "GraphicsTxt", {590, 78}, {300, 30}, "Graphics", TextStyle::Small, palette::muted,
        Icon::Gear, Align::Left);
  SceneObject& sliderObj = s.create("QualitySlider", &settingCard);
  auto& slider = sliderObj.add<Slider>();
  slider.pos = {590, 112};
  slider.size = {320, 48};
  slider.color = palette::action;
  slider.minValue = 0.0f;
  slider.maxValue = 4.0f;
  slider.wholeNumbers = true;
  slider.value = 2.0f;
  slider.onValueChanged.push_back({"MenuScreen.GraphicBtn", [&menu] { menu.GraphicBtn(); }});
  auto& qualityTxt = label(s, &settingCard, "QualityTxt", {926, 108}, {140, 56}, "Medium", TextStyle::Body,
                           palette::text, Icon::None, Align::Left);

  label(s, &settingCard, "NameTxt", {40, 184}, {300, 30}, "Rider name", TextStyle::Small, palette::muted, Icon::None,
        Align::Left);
  auto& nameField = s.create("playerNametxt", &settingCard).add<TextField>();
  nameField.pos = {40, 218};
  nameField.size = {400, 72};
  nameField.color = palette::button;
  nameField.placeholder = "Your rider name";
  auto& nameOk = button(s, &settingCard, "PlayerName", {456, 218}, {150, 72}, "OK", Icon::None, palette::action);
  nameOk.bind("MenuScreen.PlayerName", [&menu] { menu.PlayerName(); });
  auto& nameSet = label(s, &settingCard, "playerNameSet", {830, 218}, {230, 72}, "", TextStyle::Title, palette::teal,
                        Icon::None, Align::Left);

  label(s, &settingCard, "ControlsTxt", {40, 304}, {180, 28}, "Controls", TextStyle::Small, palette::muted,
        Icon::None, Align::Left);
  std::array<SceneObject*, 4> highlights{};
  const Button* scheme0 = nullptr;
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 pos{252.0f + 204.0f * static_cast<float>(i), 340.0f};
    // The highlight sits behind its button as a glowing frame.
    SceneObject& hl = panel(s, &settingCard, fmt::format("ContBtnON{}", i), pos - glm::vec2(6), {200, 112},
                            palette::action);
    hidden(hl);
    highlights[static_cast<std::size_t>(i)] = &hl;
    auto& b = button(s, &settingCard, fmt::format("Scheme{}", i), pos, {188, 100},
                     kSchemeNames[static_cast<std::size_t>(i)], Icon::Car, palette::button, TextStyle::Body);
    b.bind(fmt::format("MenuScreen.ControlerNumber({})", i), [&menu, i] { menu.ControlerNumber(i); });
    if (i == 0) scheme0 = &b;
  }
  button(s, &settingCard, "ShowBannerbtn", {40, 512}, {190, 72}, "Show banner", Icon::None, palette::button,
         TextStyle::Small)
      .bind("admobdemo.ShowBannerbtn", [&ads] { ads.ShowBannerbtn(); });
  button(s, &settingCard, "RemoveBannerbtn", {244, 512}, {190, 72}, "Hide banner", Icon::None, palette::button,
         TextStyle::Small)
      .bind("admobdemo.RemoveBannerbtn", [&ads] { ads.RemoveBannerbtn(); });
  button(s, &settingCard, "OpenLanguageScr", {448, 512}, {190, 72}, "Language", Icon::Flag)
      .bind("show LanguageScr", open(languageScr));
  auto& onlineBtn = button(s, &settingCard, "OnlineBtn", {652, 512}, {200, 72}, "");
  onlineBtn.bind("MenuScreen.onlineBtn", [&menu] { menu.onlineBtn(); });
  // Narrow enough that its words take two lines beside the state.
  label(s, &onlineBtn.object(), "OnlineBtnTxt", {16, 0}, {100, 72}, "Online features", TextStyle::Small, palette::text,
        Icon::None, Align::Left);
  auto& onlineOn = label(s, &onlineBtn.object(), "OnlineON", {126, 0}, {64, 72}, "ON", TextStyle::Body, palette::good);
  auto& onlineOff = label(s, &onlineBtn.object(), "OnlineOFF", {126, 0}, {64, 72}, "OFF", TextStyle::Body,
                          palette::bad);
  auto& closeSettings = button(s, &settingCard, "CloseSettingScr", {860, 512}, {200, 72}, "DONE", Icon::Back,
                               palette::good);
  closeSettings.bind("hide SettingScr, show MenuScr", swap(menuScr, settingScr));
  SceneObject& hand3 = pointerBeside(s, &settingCard, "hand3", nameOk, false);
  SceneObject& hand4 = pointerBeside(s, &settingCard, "hand4", *scheme0, true);
  SceneObject& hand5 = pointerBeside(s, &settingCard, "hand5", closeSettings, true);
  hidden(hand3);
  hidden(hand4);
  hidden(hand5);

  // ---- Language --------------------------------------------------------------------------------
  SceneObject& languageCard = panel(s, &languageScr, "LanguageCard", {330, 110}, {620, 500}, palette::card);
  label(s, &languageCard, "LanguageTitle", {0, 14}, {620, 56}, "LANGUAGE", TextStyle::Title, palette::action,
        Icon::Flag);
  // The platform keeps the choice and translates what is drawn; the card marks the current one.
  Localization* localization = services.localization;
  std::array<Button*, kLanguageButtons.size()> languageButtons{};
  LanguageMarks languageMarks{};
  for (std::size_t i = 0; i < kLanguageButtons.size(); ++i) {
    const auto [objectName, language] = kLanguageButtons[i];
    const glm::vec2 pos{40.0f, 86.0f + 78.0f * static_cast<float>(i)};
    const std::string shownName(Localization::info(language).displayName);
    auto& b = button(s, &languageCard, objectName, pos, {320, 68}, shownName, Icon::None, palette::button,
                     TextStyle::Body);
    languageButtons[i] = &b;
    languageMarks[i] = &label(s, &b.object(), fmt::format("{}Mark", objectName), {270, 12}, {36, 40}, "",
                              TextStyle::Small, palette::action, Icon::Star)
                            .object();
    hidden(*languageMarks[i]);
  }
  for (std::size_t i = 0; i < kLanguageButtons.size(); ++i) {
    const Language language = kLanguageButtons[i].second;
    languageButtons[i]
        ->bind(fmt::format("Localization.choose({})", Localization::info(language).code),
               [localization, language, languageMarks] {
                 if (!localization) return;
                 localization->choose(language);
                 markChosen(languageMarks, language);
               })
        .bind("hide LanguageScr", close(languageScr));
  }
  if (localization) markChosen(languageMarks, localization->current());
  const Button* firstLanguage = languageButtons[0];
  auto& closeLanguage = button(s, &languageCard, "CloseLanguageScr", {40, 408}, {320, 72}, "OK", Icon::Back,
                               palette::good);
  closeLanguage.bind("hide LanguageScr", close(languageScr));
  SceneObject& handLang = pointerBeside(s, &languageCard, "handLang", *firstLanguage, false);
  SceneObject& hand1 = pointerBeside(s, &languageCard, "hand1", closeLanguage, false);
  hidden(handLang);
  hidden(hand1);

  // ---- Level select ----------------------------------------------------------------------------
  auto& levels = levelScr.add<LevelScreen>();
  label(s, &levelScr, "LevelTitle", {40, 12}, {380, 50}, "SELECT LEVEL", TextStyle::Title, palette::action,
        Icon::Flag, Align::Left);
  SceneObject& barTrack = panel(s, &levelScr, "LevelBar", {440, 27}, {300, 20}, palette::button);
  barTrack.get<Panel>()->rounding = 10.0f;
  auto barPart = [&](const char* name, float width) -> SceneObject& {
    SceneObject& part = panel(s, &barTrack, name, {0, 0}, {width, 20}, palette::teal);
    part.get<Panel>()->rounding = 10.0f;
    return part;
  };
  SceneObject& part1 = barPart("LevelPart1", 100);
  SceneObject& part2 = barPart("LevelPart2", 200);
  SceneObject& part3 = barPart("LevelPart3", 300);
  label(s, &levelScr, "LevelsOpenTxt", {760, 14}, {130, 44}, "OPEN", TextStyle::Small, palette::muted, Icon::Lock,
        Align::Right);
  auto& identity = label(s, &levelScr, "levelidentity", {896, 14}, {70, 44}, "0", TextStyle::Title, palette::text,
                         Icon::None, Align::Left);
  // Six columns, five rows; the left margin keeps room for the first-run pointer at level 1.
  for (int i = 0; i < 30; ++i) {
    const int level = i + 1;
    const glm::vec2 pos{224.0f + 92.0f * static_cast<float>(i % 6), 76.0f + 80.0f * static_cast<float>(i / 6)};
    const RaceKind kind = raceKindOf(level).value_or(RaceKind::Classic);
    auto& b = button(s, &levelScr, fmt::format("Level{}", level), pos, {84, 72}, fmt::format("{}", level),
                     kindIcon(kind), palette::button, TextStyle::Body);
    // Only the first level is open by the scene itself; progress opens the rest.
    b.interactable = level == 1;
    b.bind(fmt::format("LevelScreen.levelNumber({})", level), [&levels, level] { levels.levelNumber(level); });
    levels.levels.push_back(&b.object());
  }
  SceneObject& details = panel(s, &levelScr, "LevelDetails", {800, 76}, {440, 312}, palette::card);
  label(s, &details, "LevelTxt", {24, 14}, {110, 60}, "LEVEL", TextStyle::Body, palette::muted, Icon::None, Align::Left);
  auto& levelNumberTxt = label(s, &details, "LevelNumbertxt", {134, 6}, {140, 72}, "-", TextStyle::Huge,
                               palette::action, Icon::None, Align::Left);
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
    auto& t = label(s, &details, fmt::format("{}txt", kinds[k].name), {24, 84}, {392, 48}, kinds[k].title,
                    TextStyle::Title, palette::text, kinds[k].icon, Align::Left);
    auto& d = label(s, &details, fmt::format("{}txtD", kinds[k].name), {24, 138}, {392, 60}, kinds[k].description,
                    TextStyle::Small, palette::muted, Icon::None, Align::Left);
    hidden(t.object());
    hidden(d.object());
    kindTitles[k] = &t.object();
    kindDescriptions[k] = &d.object();
  }
  auto& five = label(s, &details, "FivePlayer", {24, 208}, {200, 40}, "5 RIDERS", TextStyle::Body, palette::teal,
                     Icon::Car, Align::Left);
  auto& two = label(s, &details, "TwoPlayer", {24, 208}, {200, 40}, "2 RIDERS", TextStyle::Body, palette::teal,
                    Icon::Versus, Align::Left);
  hidden(five.object());
  hidden(two.object());
  // Podium steps: only a full field has a second and a third place behind the winner's rival.
  label(s, &details, "firstbr", {24, 256}, {120, 40}, "1st", TextStyle::Body, palette::action, Icon::Trophy,
        Align::Left);
  auto& second = label(s, &details, "secondbr", {160, 256}, {120, 40}, "2nd", TextStyle::Body, palette::muted,
                       Icon::Trophy, Align::Left);
  auto& third = label(s, &details, "thirdbr", {296, 256}, {120, 40}, "3rd", TextStyle::Body, palette::muted,
                      Icon::Trophy, Align::Left);

  auto& skipBtn = button(s, &levelScr, "SkipLevelBtn", {224, 492}, {456, 84}, "UNLOCK NEXT  2,500", Icon::Lock,
                         palette::action, TextStyle::Body);
  skipBtn.bind("LevelScreen.SkipLevel", [&levels] { levels.SkipLevel(); });
  auto& start = button(s, &levelScr, "loadScene", {840, 408}, {400, 112}, "START RACE", Icon::Play, palette::good,
                       TextStyle::Title);
  start.bind("LevelScreen.loadScene", [&levels] { levels.loadScene(); });
  button(s, &levelScr, "CloseLevelScr", {40, 540}, {160, 76}, "BACK", Icon::Back)
      .bind("hide LevelScr, show MenuScr", swap(menuScr, levelScr));
  SceneObject& level2hand = pointerBeside(s, &levelScr, "level2hand", *levels.levels[0]->get<Button>(), true);
  SceneObject& level3hand = pointerBeside(s, &levelScr, "level3hand", start, true);
  hidden(level2hand);
  hidden(level3hand);

  // ---- Quit ----------------------------------------------------------------------------------
  SceneObject& quitBox = panel(s, &quitScr, "QuitBox", {400, 210}, {480, 300}, palette::card);
  label(s, &quitBox, "QuitTxt", {0, 40}, {480, 80}, "LEAVE THE DUST?", TextStyle::Title);
  button(s, &quitBox, "QuitBtn", {40, 180}, {190, 90}, "QUIT", Icon::None, palette::bad, TextStyle::Title)
      .bind("RateUs.QuitBtn", [&links] { links.QuitBtn(); });
  button(s, &quitBox, "CloseQuitScr", {250, 180}, {190, 90}, "RIDE ON", Icon::Play, palette::good, TextStyle::Body)
      .bind("hide QuitScr", close(quitScr));

  // ---- Saving notice: over every panel, until the player closes it ----------------------------
  auto& notice = s.create("SaveNotice").add<SaveNotice>();
  SceneObject& noticePanel = panel(s, &canvas, "SaveNoticeBox", {240, 92}, {800, 120}, palette::card);
  notice.noticePanel = &noticePanel;
  notice.noticeTxt = &label(s, &noticePanel, "SaveNoticeTxt", {24, 8}, {560, 104}, "", TextStyle::Small, palette::text,
                            Icon::None, Align::Left);
  button(s, &noticePanel, "CloseSaveNotice", {608, 24}, {168, 72}, "OK", Icon::None, palette::action)
      .bind("SaveNotice.closeNotice", [&notice] { notice.closeNotice(); });
  hidden(noticePanel);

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
  menu.onlineOn = &onlineOn.object();
  menu.onlineOff = &onlineOff.object();
  menu.selectedIndex = 0;
  menu.Quads = quads;
  menu.QuadSpecs = quadPanels;
  menu.SelectBtn = &selectBtn.object();
  menu.BuyBtn = &buyBtn.object();
  menu.BuyPrice = &buyPrice;

  levels.SkipLevelBtn = &skipBtn.object();
  levels.CoinsTxt = &coinsTxt;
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

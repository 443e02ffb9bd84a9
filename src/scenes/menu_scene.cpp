/*
 * Assembles the menu scene in one pass: the 3D garage backdrop, the components that hold the
 * menu's behaviour, the screen loaded as "menu", and last the wiring that joins the two. The wire
 * functions look objects up by name, so each name used here has to match one in the screen data,
 * and none of them can run before the screen is built. Control goes from a button through a bound
 * lambda either to a component's method or straight to panels being shown and hidden. In the other
 * direction, the components receive pointers to the labels and objects they work on. Those lambdas
 * and pointers refer to scene objects directly, so both depend on the objects staying alive and in
 * place.
 */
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
#include "scenes/screens/screen_builder.h"
#include "state/level_table.h"
#include "vehicle/vehicle_looks.h"
#include "vehicle/vehicle_tunings.h"

namespace dr {

namespace {

// The language buttons' object names stay plain ASCII for scripts; each shows its language's own name.
constexpr std::array<std::pair<const char*, Language>, Localization::kLanguageCount> kLanguageButtons{{
    {"LangEnglish", Language::English},
    {"LangEspanol", Language::Spanish},
    {"LangFrancais", Language::French},
    {"LangDeutsch", Language::German},
}};
// A star at each language button's right end; only the current language's is shown.
using LanguageMarks = std::array<SceneObject*, kLanguageButtons.size()>;

// Position k in `marks` has to belong to position k in kLanguageButtons, because the language is
// read from the table and not from the mark. Every mark is set on each call, so the previous star
// goes out without anyone remembering which it was. The marks are dereferenced unchecked and must
// all be filled in first.
void markChosen(const LanguageMarks& marks, Language chosen) {
  for (std::size_t k = 0; k < marks.size(); ++k) marks[k]->setActive(kLanguageButtons[k].second == chosen);
}

// The switch has no default on purpose of the fallback below it: a value outside the four kinds
// leaves the switch and gets no icon.
Icon kindIcon(RaceKind k) {
  switch (k) {
    case RaceKind::Classic: return Icon::Flag;
    case RaceKind::TimeTrial: return Icon::Stopwatch;
    case RaceKind::OnevsOne: return Icon::Versus;
    case RaceKind::Elimination: return Icon::Skull;
  }
  return Icon::None;
}

// The operations the screen's own buttons bind: show a panel, hide one, or show one for another.
auto swapping(SceneObject& showIt, SceneObject& hideIt) {
  // The object to show comes first in the argument list, yet the other is hidden first, so the two
  // panels are not active together during the change. The lambda keeps references, so both objects
  // must live as long as the button that runs it.
  return [&showIt, &hideIt] {
    hideIt.setActive(false);
    showIt.setActive(true);
  };
}
// Leaves the other panels as they are, so the shown one opens on top of whatever is active. The
// quit, settings and language panels open this way.
auto showing(SceneObject& o) {
  return [&o] { o.setActive(true); };
}
// The counterpart of showing(): it brings no other panel back, so it suits a panel whose
// background stayed active.
auto hiding(SceneObject& o) {
  return [&o] { o.setActive(false); };
}

// The garage's turning stand with the five quads, behind every card.
std::array<SceneObject*, 5> buildBackdrop(Scene& s) {
  SceneObject& cameraObj = s.create("MenuCamera");
  cameraObj.localPosition = {0.0f, 1.7f, -5.2f};
  // Taking the view along +z, towards the stand, a 12 degree pitch lowers it by 5.2 * tan(12°),
  // about 1.1, over the 5.2 units to the stand. From a height of 1.7 the view's centre therefore
  // passes the stand at about 0.6, near the vehicle and not the floor.
  cameraObj.localRotation = glm::angleAxis(glm::radians(12.0f), glm::vec3(1, 0, 0));
  cameraObj.add<Camera>().fieldOfView = 45.0f;
  SceneObject& sun = s.create("MenuSun");
  sun.localRotation = glm::angleAxis(glm::radians(50.0f), glm::vec3(1, 0, 0));
  auto& light = sun.add<Light>();
  light.kind = LightKind::Directional;
  light.intensity = 1.2f;
  SceneObject& stand = s.create("GarageStand");
  stand.localPosition = {1.2f, 0.0f, 0.0f};
  stand.add<Turntable>();
  auto& standLook = stand.add<Renderer>();
  standLook.mesh = "turntable";
  standLook.materials.push_back({"garage_floor", {0.30f, 0.31f, 0.35f, 1.0f}, {}});
  std::array<SceneObject*, 5> quads{};
  // The result has five slots, so the look table must not hold more than five entries; with fewer,
  // the remaining slots would stay null.
  for (std::size_t i = 0; i < kPlayerVehicleLooks.size(); ++i) {
    const VehicleLook& look = kPlayerVehicleLooks[i];
    // The quads are children of the stand, so they move with it and their positions are relative
    // to it. All five get the same spot, 0.15 above the stand's origin, and would overlap if shown
    // together.
    SceneObject& q = s.create(fmt::format("Quad{}", i), &stand);
    q.localPosition = {0.0f, 0.15f, 0.0f};
    auto& r = q.add<Renderer>();
    r.mesh = "quad_bike";
    r.materials.push_back({std::string(look.material), look.paint, {}});
    // The rider is a child of its quad, so hiding the quad's object hides the rider too. All five
    // riders share one name, and only the parent tells them apart.
    auto& rider = s.create("Rider", &q).add<Renderer>();
    rider.mesh = "rider";
    rider.materials.push_back({"rider_suit", look.suit(), {}});
    quads[i] = &q;
  }
  return quads;
}

// The scene's components, made before the screen so that they wake in the same order as ever.
struct MenuParts {
  // The members are references to the components themselves. Lambdas that capture `&ads = p.ads`
  // and the like therefore bind the component, not this struct, and remain valid after the
  // builder's local MenuParts is gone.
  MenuScreen& menu;
  RateUs& links;
  Demo& promo;
  admobdemo& ads;
};

void wireMainPanel(const BuiltScreen& ui, const MenuParts& p) {
  ui.get<Button>("VustoAdmobCoinsAds")
      .bind("admobdemo.VustoAdmobCoinsAds", [&ads = p.ads] { ads.VustoAdmobCoinsAds(); });
  SceneObject& menuScr = ui.object("MenuScr");
  for (std::size_t i = 0; i < RateUs::kCrossPromoCount; ++i) {
    // The table counts from 0 and the buttons from 1: entry 0 goes to "CrossPromo1". The member
    // pointer is copied into the lambda, since this local ends with each turn of the loop.
    const RateUs::Operation opFn = RateUs::kCrossPromoOps[i];
    ui.get<Button>(fmt::format("CrossPromo{}", i + 1))
        .bind(fmt::format("RateUs.CrossPromo{}", i + 1), [&links = p.links, opFn] { (links.*opFn)(); });
  }
  ui.get<Button>("CustomBtn").bind("Demo.OpenLink", [&promo = p.promo] { promo.OpenLink(); });
  // One press carries two operations, the panel change and the ad call, so the level panel opens
  // without depending on what the ad call reports.
  ui.get<Button>("OpenLevelScr")
      .bind("show LevelScr, hide MenuScr", swapping(ui.object("LevelScr"), menuScr))
      .bind("admobdemo.VustoAdmobLevels", [&ads = p.ads] { ads.VustoAdmobLevels(); });
  ui.get<Button>("OpenGarage").bind("show GarageScr, hide MenuScr", swapping(ui.object("GarageScr"), menuScr));
  ui.get<Button>("OpenSettingScr").bind("show SettingScr", showing(ui.object("SettingScr")));
  ui.get<Button>("rateus").bind("RateUs.rateus", [&links = p.links] { links.rateus(); });
  ui.get<Button>("Privacypolicy").bind("RateUs.Privacypolicy", [&links = p.links] { links.Privacypolicy(); });
  ui.get<Button>("OpenQuitScr").bind("show QuitScr", showing(ui.object("QuitScr")));
  ui.get<Button>("QuitBtn").bind("RateUs.QuitBtn", [&links = p.links] { links.QuitBtn(); });
  ui.get<Button>("CloseQuitScr").bind("hide QuitScr", hiding(ui.object("QuitScr")));
}

void wireGarage(const BuiltScreen& ui, MenuScreen& menu) {
  ui.get<Button>("PreviousQuad").bind("MenuScreen.PreviousQuad", [&menu] { menu.PreviousQuad(); });
  ui.get<Button>("NextQuad").bind("MenuScreen.NextQuad", [&menu] { menu.NextQuad(); });
  // Index i stands for the same vehicle throughout: the look table, its tuning's ratings, the card
  // QuadSpecs{i} and the backdrop's quad i. Reordering one of them alone would show one vehicle
  // with another's name or bars.
  for (std::size_t i = 0; i < kPlayerVehicleLooks.size(); ++i) {
    menu.QuadSpecs[i] = &ui.object(fmt::format("QuadSpecs{}", i));
    auto& name = ui.get<TextLabel>(fmt::format("QuadName{}", i));
    name.text = kPlayerVehicleLooks[i].name;
    name.color = kPlayerVehicleLooks[i].nameColor;
    // The bars are as long as the vehicle's own tuning makes them, so the card tells them apart.
    const GarageRatings r = garageRatings(static_cast<int>(i));
    // The order here fixes which bar is which: j = 0 is speed, 1 acceleration and 2 handling.
    const std::array<float, 3> lengths{r.speed, r.acceleration, r.handling};
    for (std::size_t j = 0; j < lengths.size(); ++j) {
      const Panel& bar = ui.get<Panel>(fmt::format("QuadSpec{}Bar{}", i, j));
      // The rating is used as a fraction of the background bar's width: a bar 200 wide with a
      // rating of 0.75 gets a fill of 150. Nothing is clamped here, so a rating above 1 would draw
      // past the bar's length.
      ui.get<Panel>(fmt::format("QuadSpec{}Fill{}", i, j)).size.x = bar.size.x * lengths[j];
    }
  }
  ui.get<Button>("SelectBtn").bind("MenuScreen.SelectBrn", [&menu] { menu.SelectBrn(); });
  ui.get<Button>("BuyBtn").bind("MenuScreen.QuadPurchaser", [&menu] { menu.QuadPurchaser(); });
  ui.get<Button>("CloseGarage")
      .bind("hide GarageScr, show MenuScr", swapping(ui.object("MenuScr"), ui.object("GarageScr")));
  menu.SelectBtn = &ui.object("SelectBtn");
  menu.BuyBtn = &ui.object("BuyBtn");
  menu.DrivenMark = &ui.object("DrivenMark");
  menu.BuyPrice = &ui.get<TextLabel>("BuyPrice");
}

void wireSettings(const BuiltScreen& ui, const MenuParts& p) {
  MenuScreen& menu = p.menu;
  ui.get<Button>("MusicBtn").bind("MenuScreen.MusicBtn", [&menu] { menu.MusicBtn(); });
  ui.get<Button>("SoundBtn").bind("MenuScreen.SoundBtn", [&menu] { menu.SoundBtn(); });
  // The handler receives no value, so GraphicBtn has to find the new setting itself; the slider it
  // belongs to is handed to the menu further down as QualitySlider.
  ui.get<Slider>("QualitySlider").onValueChanged.push_back({"MenuScreen.GraphicBtn", [&menu] { menu.GraphicBtn(); }});
  ui.get<Button>("PlayerName").bind("MenuScreen.PlayerName", [&menu] { menu.PlayerName(); });
  for (int i = 0; i < 4; ++i) {
    menu.ContBtnON[static_cast<std::size_t>(i)] = &ui.object(fmt::format("ContBtnON{}", i));
    // `i` is captured by value so that each button keeps its own scheme number, 0 to 3; a
    // reference would point at a loop variable that no longer exists when the button is pressed.
    ui.get<Button>(fmt::format("Scheme{}", i))
        .bind(fmt::format("MenuScreen.ControlerNumber({})", i), [&menu, i] { menu.ControlerNumber(i); });
  }
  ui.get<Button>("ShowBannerbtn").bind("admobdemo.ShowBannerbtn", [&ads = p.ads] { ads.ShowBannerbtn(); });
  ui.get<Button>("RemoveBannerbtn").bind("admobdemo.RemoveBannerbtn", [&ads = p.ads] { ads.RemoveBannerbtn(); });
  ui.get<Button>("OpenLanguageScr").bind("show LanguageScr", showing(ui.object("LanguageScr")));
  ui.get<Button>("OnlineBtn").bind("MenuScreen.onlineBtn", [&menu] { menu.onlineBtn(); });
  ui.get<Button>("FullscreenBtn").bind("MenuScreen.fullscreenBtn", [&menu] { menu.fullscreenBtn(); });
  // Opening the settings leaves MenuScr active, but closing them sets it active again regardless,
  // so the player ends on the main panel whatever its state was.
  ui.get<Button>("CloseSettingScr")
      .bind("hide SettingScr, show MenuScr", swapping(ui.object("MenuScr"), ui.object("SettingScr")));
  menu.MusicON = &ui.object("MusicON");
  menu.MusicOFF = &ui.object("MusicOFF");
  menu.SoundON = &ui.object("SoundON");
  menu.SoundOFF = &ui.object("SoundOFF");
  menu.playerNametxt = &ui.get<TextField>("playerNametxt");
  menu.playerNameSet = &ui.get<TextLabel>("playerNameSet");
  menu.QualityTxt = &ui.get<TextLabel>("QualityTxt");
  menu.QualitySlider = &ui.get<Slider>("QualitySlider");
  menu.onlineOn = &ui.object("OnlineON");
  menu.onlineOff = &ui.object("OnlineOFF");
  menu.fullscreenOn = &ui.object("FullscreenON");
  menu.fullscreenOff = &ui.object("FullscreenOFF");
}

// The platform keeps the choice and translates what is drawn; the card marks the current one.
void wireLanguage(const BuiltScreen& ui, Localization* localization) {
  SceneObject& languageScr = ui.object("LanguageScr");
  LanguageMarks marks{};
  // This loop has to finish before the next one starts. Each button's lambda copies the whole
  // `marks` array, and a copy taken halfway would hold null pointers that markChosen dereferences
  // on the first press.
  for (std::size_t i = 0; i < kLanguageButtons.size(); ++i)
    marks[i] = &ui.object(fmt::format("{}Mark", kLanguageButtons[i].first));
  for (const auto& [objectName, language] : kLanguageButtons) {
    auto& b = ui.get<Button>(objectName);
    // The label comes from the static language table, so the buttons carry their names even when
    // there is no Localization instance.
    b.label = std::string(Localization::info(language).displayName);
    b.bind(fmt::format("Localization.choose({})", Localization::info(language).code),
           [localization, language = language, marks] {
             // Without a Localization the choice is dropped and the stars stay as they are, but
             // the operation bound next still closes the panel.
             if (!localization) return;
             localization->choose(language);
             markChosen(marks, language);
           })
        .bind("hide LanguageScr", hiding(languageScr));
  }
  // Sets the star for the language already in force, since the lambdas above only run on a press.
  // Without a Localization the marks keep the state the screen gave them.
  if (localization) markChosen(marks, localization->current());
  ui.get<Button>("CloseLanguageScr").bind("hide LanguageScr", hiding(languageScr));
}

void wireLevelSelect(const BuiltScreen& ui, LevelScreen& levels) {
  for (int level = 1; level <= 30; ++level) {
    auto& b = ui.get<Button>(fmt::format("Level{}", level));
    // A level for which raceKindOf gives no kind falls back to Classic, so its button shows the
    // flag and not an empty icon.
    b.icon = kindIcon(raceKindOf(level).value_or(RaceKind::Classic));
    b.bind(fmt::format("LevelScreen.levelNumber({})", level), [&levels, level] { levels.levelNumber(level); });
    // Pushed in ascending order, so level n sits at index n - 1: level 1 at 0 and level 30 at 29.
    // The list is only appended to, so wiring the same LevelScreen twice would double it.
    levels.levels.push_back(&b.object());
  }
  ui.get<Button>("SkipLevelBtn").bind("LevelScreen.SkipLevel", [&levels] { levels.SkipLevel(); });
  ui.get<Button>("loadScene").bind("LevelScreen.loadScene", [&levels] { levels.loadScene(); });
  ui.get<Button>("CloseLevelScr")
      .bind("hide LevelScr, show MenuScr", swapping(ui.object("MenuScr"), ui.object("LevelScr")));
  levels.SkipLevelBtn = &ui.object("SkipLevelBtn");
  levels.CoinsTxt = &ui.get<TextLabel>("CoinsTxt");
  levels.LevelPart1 = &ui.object("LevelPart1");
  levels.LevelPart2 = &ui.object("LevelPart2");
  levels.LevelPart3 = &ui.object("LevelPart3");
  levels.Classictxt = &ui.object("Classictxt");
  levels.TimeTrialtxt = &ui.object("TimeTrialtxt");
  levels.OnevsOnetxt = &ui.object("OnevsOnetxt");
  levels.Eliminationtxt = &ui.object("Eliminationtxt");
  levels.ClassictxtD = &ui.object("ClassictxtD");
  levels.TimeTrialtxtD = &ui.object("TimeTrialtxtD");
  levels.OnevsOnetxtD = &ui.object("OnevsOnetxtD");
  levels.EliminationtxtD = &ui.object("EliminationtxtD");
  levels.LevelNumbertxt = &ui.get<TextLabel>("LevelNumbertxt");
  levels.FivePlayer = &ui.object("FivePlayer");
  levels.TwoPlayer = &ui.object("TwoPlayer");
  levels.secondbr = &ui.object("secondbr");
  levels.thirdbr = &ui.object("thirdbr");
  levels.levelidentity = &ui.get<TextLabel>("levelidentity");
}

void wireMenuScreen(const BuiltScreen& ui, MenuScreen& menu) {
  menu.MenuScr = &ui.object("MenuScr");
  menu.LevelScr = &ui.object("LevelScr");
  menu.SettingScr = &ui.object("SettingScr");
  menu.QuitScr = &ui.object("QuitScr");
  menu.LanguageScr = &ui.object("LanguageScr");
  menu.handLang = &ui.object("handLang");
  menu.hand1 = &ui.object("hand1");
  menu.hand2 = &ui.object("hand2");
  menu.hand3 = &ui.object("hand3");
  menu.hand4 = &ui.object("hand4");
  menu.hand5 = &ui.object("hand5");
  menu.level1hand = &ui.object("level1hand");
  menu.level2hand = &ui.object("level2hand");
  menu.level3hand = &ui.object("level3hand");
  menu.CoinsTxt = &ui.get<TextLabel>("CoinsTxt");
  // Starts at the first vehicle, in the same zero-based order as the cards and quads.
  menu.selectedIndex = 0;
}

}  // namespace

// The service pointers are copied into the components and the language lambdas without a check,
// nulls included, so the instances must outlive the scene. The GameServices struct itself is
// needed only during this call.
void buildMenuScene(Scene& s, const GameServices& services) {
  const Deployment& dep = deploymentOf(services);
  const std::array<SceneObject*, 5> quads = buildBackdrop(s);

  auto& music = s.create("BackgroundMusic").add<AudioSource>();
  music.clip = "menu_music";
  music.loop = true;
  music.playOnAwake = true;
  music.volume = 0.7f;

  // The references returned by create and add are kept while further objects are made, and later
  // by the lambdas, so the scene must not move existing objects or components when it grows.
  auto& menu = s.create("MenuController").add<MenuScreen>();
  auto& links = s.create("Links").add<RateUs>();
  links.opener = services.opener;
  links.storePage = dep.storePage;
  links.privacyPage = dep.privacyPage;
  links.crossPromo = dep.crossPromo;
  auto& promo = s.create("Promotion").add<Demo>();
  promo.http = services.http;
  promo.opener = services.opener;
  // Only a null override falls back to the deployment's address; an empty string is not null and
  // would still replace it.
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

  // One balance on screen: the menu's start-up, the garage, the level skip, the reward and the
  // trickle all write the top bar's coins label.
  const BuiltScreen ui = buildScreen(s, loadScreen("menu"));
  ads.coinstxt = &ui.get<TextLabel>("CoinsTxt");
  const MenuParts parts{menu, links, promo, ads};
  wireMainPanel(ui, parts);
  wireGarage(ui, menu);
  wireSettings(ui, parts);
  wireLanguage(ui, services.localization);
  // LevelScreen sits on the level panel's own object, so unlike the menu, links, promotion and ads
  // components it can only be added once the screen exists.
  wireLevelSelect(ui, ui.object("LevelScr").add<LevelScreen>());
  wireMenuScreen(ui, menu);
  menu.backgrndMusic = &music;
  // Copies five pointers in look-table order; the quads themselves stay owned by the scene.
  menu.Quads = quads;
  // Hidden until this load's fetch says there is something to promote.
  promo.CustomBtn = &ui.object("CustomBtn");

  // The saving notice lies over every panel until the player closes it.
  auto& notice = s.create("SaveNotice").add<SaveNotice>();
  notice.noticePanel = &ui.object("SaveNoticeBox");
  notice.noticeTxt = &ui.get<TextLabel>("SaveNoticeTxt");
  ui.get<Button>("CloseSaveNotice").bind("SaveNotice.closeNotice", [&notice] { notice.closeNotice(); });
}

}  // namespace dr

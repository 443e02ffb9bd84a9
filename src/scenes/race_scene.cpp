#include "scenes/race_scene.h"

#include <glm/gtc/quaternion.hpp>

#include <array>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "opponents/checkpoint_kadrel.h"
#include "physics/colliders.h"
#include "opponents/finish_line_kadrel.h"
#include "opponents/kadrel_ai.h"
#include "opponents/opponent_pace.h"
#include "opponents/player_position.h"
#include "opponents/spawn_ai.h"
#include "race/animationtexture.h"
#include "race/close_obts.h"
#include "race/driven_vehicle.h"
#include "race/nitro_effect.h"
#include "race/pause.h"
#include "race/player.h"
#include "race/race_outcome.h"
#include "race/rival_rows.h"
#include "race/spawn_truck.h"
#include "results/drift_hook.h"
#include "results/nitro_hook.h"
#include "scenes/ui_kit.h"
#include "scenes/world/race_world.h"
#include "vehicle/ai_driver.h"
#include "vehicle/chase_camera.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/skidmark_manager.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_tunings.h"

namespace dr {

namespace {

// This screen's own shades over the shared palette.
constexpr glm::vec4 kShade{0.04f, 0.05f, 0.08f, 0.62f};
constexpr glm::vec4 kVeil{0.02f, 0.03f, 0.05f, 0.80f};
constexpr glm::vec4 kButton{0.20f, 0.24f, 0.33f, 0.88f};
constexpr glm::vec4 kLight{1.0f, 0.86f, 0.20f, 1.0f};

// The five player quads' and the four rivals' paint.
constexpr std::array<glm::vec4, 5> kPlayerPaint{{{0.90f, 0.20f, 0.16f, 1.0f},
                                                 {0.16f, 0.45f, 0.90f, 1.0f},
                                                 {0.20f, 0.72f, 0.30f, 1.0f},
                                                 {0.95f, 0.75f, 0.10f, 1.0f},
                                                 {0.55f, 0.22f, 0.80f, 1.0f}}};
constexpr std::array<glm::vec4, 4> kOpponentPaint{{{0.95f, 0.50f, 0.10f, 1.0f},
                                                   {0.12f, 0.70f, 0.75f, 1.0f},
                                                   {0.85f, 0.85f, 0.85f, 1.0f},
                                                   {0.25f, 0.25f, 0.28f, 1.0f}}};
// Their names in the places list: the paint, lifted where it would vanish on the dark rows.
constexpr std::array<glm::vec4, 4> kOpponentNameColor{{{0.98f, 0.62f, 0.25f, 1.0f},
                                                       {0.35f, 0.85f, 0.88f, 1.0f},
                                                       {0.92f, 0.92f, 0.92f, 1.0f},
                                                       {0.66f, 0.69f, 0.78f, 1.0f}}};

SceneObject& hidden(Scene& s, std::string name, SceneObject* parent = nullptr) {
  SceneObject& o = s.create(std::move(name), parent);
  o.setActive(false);
  return o;
}

// A control held down rather than clicked: the view keeps Button::held while a pointer rests on
// it, and the mobile controls read that flag each frame.
Button& holdButton(Scene& s, SceneObject* parent, std::string name, glm::vec2 pos, glm::vec2 size, std::string text,
                   glm::vec4 color, TextStyle style = TextStyle::Body) {
  Button& b = button(s, parent, std::move(name), pos, size, std::move(text), Icon::None, color, style);
  b.holdable = true;
  return b;
}

Slider& slider(Scene& s, SceneObject* parent, std::string name, glm::vec2 pos, glm::vec2 size) {
  SceneObject& o = s.create(std::move(name), parent);
  auto& sl = o.add<Slider>();
  sl.pos = pos;
  sl.size = size;
  sl.minValue = -1.0f;
  sl.maxValue = 1.0f;
  sl.value = 0.0f;
  sl.color = kButton;
  return sl;
}

Renderer& renderer(SceneObject& o, std::string mesh, std::string material, glm::vec4 color) {
  auto& r = o.add<Renderer>();
  r.mesh = std::move(mesh);
  r.materials.push_back(Material{std::move(material), color});
  return r;
}

// A quad bike with its rider: body, paint and the engine's voice. Hidden until the race shows it.
struct Quad {
  SceneObject* object;
  VehicleController* controller;
  AiDriver* driver;
  Kadrel_AI* tracker;
};

Quad quadBike(Scene& s, std::string name, std::string tag, const VehicleTuning& tuning, glm::vec4 paint) {
  SceneObject& o = hidden(s, std::move(name));
  o.tag = std::move(tag);
  auto& vc = o.add<VehicleController>();
  vc.tuning = tuning;
  // The body box, as tall as the rider's knees: what checkpoints, the finish and coins see.
  auto& body = o.add<BoxCollider>();
  const float restHeightM = tuning.wheelRadiusM + tuning.suspensionRestM - 9.81f / (4.0f * tuning.suspensionStiffness);
  body.center = {0.0f, restHeightM + 0.18f, 0.0f};
  body.size = {0.9f, 0.64f, 1.7f};
  renderer(o, "quad_bike", "quad_paint", paint);
  SceneObject& rider = s.create("Rider", &o);
  renderer(rider, "rider", "rider_suit", paint * glm::vec4(0.6f, 0.6f, 0.6f, 1.0f));
  auto& engineAud = s.create("EngineAud", &o).add<AudioSource>();
  engineAud.clip = "engine";
  engineAud.loop = true;
  engineAud.playOnAwake = true;
  engineAud.volume = 0.55f;
  vc.engineSound = &engineAud;
  o.add<NitroHook>();
  auto& driver = o.add<AiDriver>();
  auto& tracker = o.add<Kadrel_AI>();
  return {&o, &vc, &driver, &tracker};
}

}  // namespace

// Creation order matters in one place: the race controller is made right after the world, so
// its awake (which shows the level's route) runs before any other awake of the scene. Each
// route's start position carries a SpawnTruck and each of its four AI markers a SpawnAI; they
// sit under the hidden route variant and so wake only when the controller shows that route,
// which places the player and the opponents on the route actually raced. The opponents are
// shown after their markers have moved them, so their bodies are made in place.
void buildRaceScene(Scene& scene, const GameServices& services) {
  const WorldObjects world = buildRaceWorld(scene);

  const SkyMaterial& skySunny = scene.createSky(SkyMaterial{"SkyboxSunny", false, {0.25f, 0.47f, 0.86f},
                                                            {0.78f, 0.86f, 0.95f}, {0.74f, 0.80f, 0.86f}});
  const SkyMaterial& skyNight = scene.createSky(SkyMaterial{"SkyboxNight", true, {0.01f, 0.02f, 0.06f},
                                                            {0.07f, 0.09f, 0.18f}, {0.05f, 0.06f, 0.11f}});
  scene.renderSettings.skybox = &skySunny;
  // Made here rather than by the first wheel, so that the drift counter sits on it.
  SkidmarkManager::of(scene).object().add<DriftHook>();

  // --- The race controller (first to wake) -------------------------------------------------
  SceneObject& controllerObj = scene.create(race_objects::kController);
  controllerObj.add<RaceOutcome>();
  // Wakes before Pause shows the level's opponents, so they start tuned for the level.
  auto& opponentPace = controllerObj.add<OpponentPace>();
  Pause& pause = controllerObj.add<Pause>();

  // --- Opponents ------------------------------------------------------------------------------
  std::array<Quad, 4> opp{};
  for (int k = 0; k < 4; ++k)
    opp[k] = quadBike(scene, race_objects::kOpponents[k], "AI" + std::to_string(k + 1), opponentTuning(k + 1),
                      kOpponentPaint[k]);
  for (int k = 0; k < 4; ++k) {
    opp[k].driver->skill = 0.82f + 0.06f * static_cast<float>(k);
    opponentPace.opponents[k] = opp[k].controller;
    opponentPace.drivers[k] = opp[k].driver;
  }

  // --- The chase camera -------------------------------------------------------------------
  SceneObject& camObj = scene.create("ChaseCamera");
  auto& camera = camObj.add<Camera>();
  camera.depth = 1;
  auto& chase = camObj.add<ChaseCamera>();

  // --- The five player vehicles -----------------------------------------------------------
  SceneObject& hud = scene.create("HUD");
  hud.add<Canvas>().sortOrder = 1;
  SceneObject& winTxt = hidden(scene, "WinTxt", &hud);
  winTxt.add<Panel>();
  SceneObject& failTxt = hidden(scene, "FailTxt", &hud);
  failTxt.add<Panel>();

  std::array<Quad, kPlayerVehicleCount> trucks{};
  std::vector<SceneObject*> truckObjects;
  std::vector<VehicleController*> truckControllers;
  for (int i = 0; i < kPlayerVehicleCount; ++i) {
    Quad q = quadBike(scene, race_objects::kPlayerVehicles[i], "Player", playerVehicleTuning(i), kPlayerPaint[i]);
    SceneObject& o = *q.object;
    // The player drives; with --autopilot the AI driver holds the controls from the release on.
    q.driver->enabled = services.autopilot;
    q.driver->useNitro = true;
    auto& coinAud = scene.create("CoinAud", &o).add<AudioSource>();
    coinAud.clip = "coin";
    auto& nitroAud = scene.create("NitroAud", &o).add<AudioSource>();
    nitroAud.clip = "nitro";
    q.controller->nitroSound = &nitroAud;
    SceneObject& flame = hidden(scene, "NitroEff", &o);
    flame.localPosition = {0.0f, 0.6f, -1.1f};
    // The exhaust flames are drawn from the nitro flag; this is their blue glow on the road.
    auto& glow = flame.add<Light>();
    glow.kind = LightKind::Point;
    glow.color = {0.45f, 0.65f, 1.0f};
    glow.intensity = 2.5f;
    glow.range = 7.0f;
    auto& player = o.add<Player>();
    player.ChaseCamera = &chase;
    player.WinTxt = &winTxt;
    player.FailTxt = &failTxt;
    player.CoinAud = &coinAud;
    auto& nitro = o.add<NitroEffect>();
    nitro.cC_Camera = &camera;
    nitro.NitroEff = &flame;
    trucks[static_cast<std::size_t>(i)] = q;
    truckObjects.push_back(&o);
    truckControllers.push_back(q.controller);
  }

  // --- The routes' own pieces: spawns, checkpoints, the finish ------------------------------
  // The place at the last checkpoint, under the clock.
  SceneObject& hudTop = panel(scene, &hud, "CheckpointBar", {530.0f, 98.0f}, {220.0f, 46.0f}, kShade);
  label(scene, &hudTop, "CheckpointCaption", {14.0f, 0.0f}, {140.0f, 46.0f}, "CHECKPOINT", TextStyle::Small,
        palette::muted, Icon::None, Align::Left);
  TextLabel& carPosition =
      label(scene, &hudTop, "CarPosition", {156.0f, 0.0f}, {56.0f, 46.0f}, "-", TextStyle::Title, kLight);
  for (const auto& group : world.routes)
    for (const RouteObjects& route : group) {
      route.startPosition->add<SpawnTruck>().Truck = truckObjects;
      for (int k = 0; k < 4; ++k) {
        auto& spawn = route.aiMarkers[static_cast<std::size_t>(k)]->add<SpawnAI>();
        spawn.Vehicle = opp[static_cast<std::size_t>(k)].object;
        spawn.CurrentWayPointNumber = 0;  // the first waypoint lies just ahead of the grid
      }
      for (SceneObject* cp : route.checkpoints) cp->add<Checkpoint_Kadrel>().CarPosition = &carPosition;
      route.finish->add<FinishLine_Kadrel>();
      route.finish->add<Animationtexture>().Animationspeed = {-0.5f, 0.0f};
    }

  // --- HUD: clock, places, buttons --------------------------------------------------------
  // A wide panel draws its icon in its left end (a square as tall as the panel): text starts
  // right of that square.
  panel(scene, &hud, "ClockPanel", {510.0f, 16.0f}, {260.0f, 76.0f}, kShade, Icon::Stopwatch);
  TextLabel& timer =
      label(scene, &hud, "timer", {590.0f, 16.0f}, {170.0f, 76.0f}, "00:00", TextStyle::Title, palette::text);

  panel(scene, &hud, "PlacePanel", {16.0f, 16.0f}, {280.0f, 110.0f}, kShade, Icon::Trophy);
  label(scene, &hud, "PlaceCaption", {130.0f, 20.0f}, {156.0f, 26.0f}, "POSITION", TextStyle::Small, palette::muted);
  TextLabel& playerPlace =
      label(scene, &hud, "playerposition", {126.0f, 42.0f}, {70.0f, 80.0f}, "5", TextStyle::Huge, palette::action);
  label(scene, &hud, "PlaceOf", {196.0f, 64.0f}, {24.0f, 50.0f}, "/", TextStyle::Title, palette::muted);
  TextLabel& racerCount =
      label(scene, &hud, "TotalOpponentstxt", {220.0f, 64.0f}, {66.0f, 50.0f}, "5", TextStyle::Title, palette::text);

  std::array<TextLabel*, 4> rivalPlaces{};
  auto& rivalRows = hud.add<RivalRows>();
  for (int k = 0; k < 4; ++k) {
    const float y = 140.0f + 46.0f * static_cast<float>(k);
    SceneObject& row = panel(scene, &hud, "Rival" + std::to_string(k + 1), {16.0f, y}, {200.0f, 40.0f},
                             kShade, Icon::Car);
    row.get<Panel>()->color = kShade;
    rivalRows.rows[static_cast<std::size_t>(k)] = &row;
    rivalRows.opponents[static_cast<std::size_t>(k)] = opp[static_cast<std::size_t>(k)].object;
    label(scene, &row, "RivalName", {40.0f, 0.0f}, {110.0f, 40.0f}, "RIVAL " + std::to_string(k + 1),
          TextStyle::Small, kOpponentNameColor[static_cast<std::size_t>(k)], Icon::None, Align::Left);
    rivalPlaces[static_cast<std::size_t>(k)] = &label(scene, &row, "emenyposition" + std::to_string(k + 1),
                                                      {150.0f, 0.0f}, {44.0f, 40.0f}, std::to_string(k + 1));
  }

  SceneObject& pauseSetting = hidden(scene, "PauseSetting");
  button(scene, &hud, "PauseBtn", {1176.0f, 16.0f}, {88.0f, 88.0f}, "", Icon::Pause)
      .bind("Pause.PauseBtn", [&pause] { pause.PauseBtn(); })
      .bind("PauseSetting.show", [&pauseSetting] { pauseSetting.setActive(true); });
  button(scene, &hud, "ControlGameply", {1076.0f, 16.0f}, {88.0f, 88.0f}, "", Icon::Gear)
      .bind("Pause.ControlGameply", [&pause] { pause.ControlGameply(); });
  TextLabel& schemeName =
      label(scene, &hud, "SchemeName", {1060.0f, 106.0f}, {120.0f, 26.0f}, "", TextStyle::Small, palette::text);
  Button& lookBack = button(scene, &hud, "LookBack", {1176.0f, 116.0f}, {88.0f, 88.0f}, "", Icon::Back);
  label(scene, &hud, "LookBackCaption", {1166.0f, 206.0f}, {108.0f, 26.0f}, "LOOK (B)", TextStyle::Small,
        palette::text);
  lookBack.onDown.push_back({"ChaseCamera.MirrorStart", [&chase] { chase.MirrorStart(); }});
  lookBack.onUp.push_back({"ChaseCamera.MirrorStop", [&chase] { chase.MirrorStop(); }});

  // --- Outcome notices ------------------------------------------------------------------------
  winTxt.get<Panel>()->pos = {390.0f, 250.0f};
  winTxt.get<Panel>()->size = {500.0f, 150.0f};
  winTxt.get<Panel>()->color = palette::card;
  label(scene, &winTxt, "WinText", {0.0f, 20.0f}, {500.0f, 70.0f}, "YOU WIN!", TextStyle::Huge, palette::good,
        Icon::Trophy);
  label(scene, &winTxt, "WinSub", {0.0f, 92.0f}, {500.0f, 40.0f}, "First across the line", TextStyle::Body,
        palette::muted);
  failTxt.get<Panel>()->pos = {390.0f, 250.0f};
  failTxt.get<Panel>()->size = {500.0f, 150.0f};
  failTxt.get<Panel>()->color = palette::card;
  label(scene, &failTxt, "FailText", {0.0f, 20.0f}, {500.0f, 70.0f}, "RACE LOST", TextStyle::Huge, palette::bad,
        Icon::Flag);
  label(scene, &failTxt, "FailSub", {0.0f, 92.0f}, {500.0f, 40.0f}, "Only first place wins", TextStyle::Body,
        palette::muted);

  SceneObject& timesText = hidden(scene, "TimesText", &hud);
  timesText.add<Panel>();
  timesText.get<Panel>()->pos = {390.0f, 230.0f};
  timesText.get<Panel>()->size = {500.0f, 240.0f};
  timesText.get<Panel>()->color = palette::card;
  label(scene, &timesText, "TimeUpText", {0.0f, 24.0f}, {500.0f, 70.0f}, "TIME UP!", TextStyle::Huge, kLight,
        Icon::Clock);
  Button& retry = button(scene, &timesText, "RestartTwoBtn", {150.0f, 130.0f}, {200.0f, 80.0f}, "RETRY", Icon::Play,
         palette::action, TextStyle::Title)
      .bind("Pause.RestartTwoBtn", [&pause] { pause.RestartTwoBtn(); });

  // --- Start counter: READY, 3, 2, 1, GO, the top one drawn last ----------------------------
  SceneObject& counter = hidden(scene, "CounterPanel");
  counter.add<Canvas>().sortOrder = 2;
  counter.add<CloseObts>().time = 5;
  panel(scene, &counter, "CounterLights", {490.0f, 200.0f}, {300.0f, 180.0f}, kVeil);
  struct CounterLight {
    const char* name;
    const char* text;
    int hideAfterS;
    glm::vec4 color;
  };
  const CounterLight lights[] = {{"Quad5", "GO!", 5, palette::good},
                          {"Quad4", "1", 4, kLight},
                          {"Quad3", "2", 3, palette::action},
                          {"Quad2", "3", 2, palette::bad},
                          {"Quad1", "READY", 1, palette::text}};
  std::array<SceneObject*, 5> quadLights{};
  for (const CounterLight& l : lights) {
    SceneObject& o = hidden(scene, l.name, &counter);
    auto& p = o.add<Panel>();
    p.pos = {500.0f, 210.0f};
    p.size = {280.0f, 160.0f};
    p.color = glm::vec4(glm::vec3(palette::card), 1.0f);  // opaque: the lights stack, the top one alone shows
    label(scene, &o, "Light", {0.0f, 0.0f}, {280.0f, 160.0f}, l.text, TextStyle::Huge, l.color);
    o.add<CloseObts>().time = l.hideAfterS;
    quadLights[static_cast<std::size_t>(l.name[4] - '1')] = &o;
  }

  // --- First race: the instructions, then on to the counter ---------------------------------
  SceneObject& transparent = hidden(scene, "TransparentPanel");
  transparent.add<Canvas>().sortOrder = 3;
  panel(scene, &transparent, "Dim", {0.0f, 0.0f}, kUiReference, kVeil);
  SceneObject& instructions = hidden(scene, "InstructionPanel", &transparent);
  instructions.add<Panel>();
  instructions.get<Panel>()->pos = {290.0f, 110.0f};
  instructions.get<Panel>()->size = {700.0f, 500.0f};
  instructions.get<Panel>()->color = palette::card;
  label(scene, &instructions, "HowTitle", {0.0f, 24.0f}, {700.0f, 60.0f}, "HOW TO RACE", TextStyle::Title,
        palette::action);
  label(scene, &instructions, "HowDrive", {40.0f, 96.0f}, {620.0f, 40.0f}, "Gas and brake on the right, steer on the left",
        TextStyle::Body);
  label(scene, &instructions, "HowNitro", {40.0f, 140.0f}, {620.0f, 40.0f}, "Hold NITRO for a burst of speed",
        TextStyle::Body);
  label(scene, &instructions, "HowCoins", {40.0f, 184.0f}, {620.0f, 40.0f}, "Drive through coins to collect them",
        TextStyle::Body, palette::text, Icon::Coin);
  label(scene, &instructions, "HowWin", {40.0f, 228.0f}, {620.0f, 40.0f}, "Only first place wins the race",
        TextStyle::Body, palette::text, Icon::Trophy);
  label(scene, &instructions, "HowKeys", {30.0f, 282.0f}, {640.0f, 30.0f},
        "Keys: arrows or WASD, Shift nitro, Space drift, B look back, Esc pause", TextStyle::Small, palette::muted);
  label(scene, &instructions, "HowMouse", {30.0f, 314.0f}, {640.0f, 30.0f},
        "Mouse: hold the controls on screen; the right button is the gas", TextStyle::Small, palette::muted);
  label(scene, &instructions, "HowPad", {30.0f, 346.0f}, {640.0f, 30.0f},
        "Pad: stick steers, triggers gas and brake, A drift, X nitro, Y look back", TextStyle::Small, palette::muted);
  Button& instructionOk = button(scene, &instructions, "InstructionOkBtn", {200.0f, 396.0f}, {300.0f, 84.0f},
                                 "GO (Enter)", Icon::Play, palette::action, TextStyle::Title);
  instructionOk
      .bind("Instructions.hide", [&instructions, &transparent] {
        instructions.setActive(false);
        transparent.setActive(false);
      })
      .bind("CounterPanel.show", [&counter, quadLights] {
        counter.setActive(true);
        for (SceneObject* q : quadLights) q->setActive(true);
      });

  // --- Pause panel ----------------------------------------------------------------------------
  pauseSetting.add<Canvas>().sortOrder = 4;
  panel(scene, &pauseSetting, "Dim", {0.0f, 0.0f}, kUiReference, kVeil);
  panel(scene, &pauseSetting, "PauseCard", {390.0f, 150.0f}, {500.0f, 420.0f}, palette::card, Icon::Pause);
  label(scene, &pauseSetting, "PauseTitle", {390.0f, 170.0f}, {500.0f, 60.0f}, "PAUSED", TextStyle::Title);
  Button& resume = button(scene, &pauseSetting, "ResumeBtn", {490.0f, 250.0f}, {300.0f, 84.0f}, "RESUME", Icon::Play, palette::action,
         TextStyle::Title)
      .bind("Pause.ResumeBtn", [&pause] { pause.ResumeBtn(); })
      .bind("PauseSetting.hide", [&pauseSetting] { pauseSetting.setActive(false); });
  label(scene, &pauseSetting, "PauseKeys", {390.0f, 536.0f}, {500.0f, 30.0f}, "Enter resumes", TextStyle::Small,
        palette::muted);
  button(scene, &pauseSetting, "RestartBtn", {490.0f, 350.0f}, {300.0f, 84.0f}, "RESTART", Icon::None,
         kButton, TextStyle::Title)
      .bind("Pause.RestartBtn", [&pause] { pause.RestartBtn(); });
  button(scene, &pauseSetting, "MenuBtn", {490.0f, 450.0f}, {300.0f, 84.0f}, "MENU", Icon::Back, kButton,
         TextStyle::Title)
      .bind("Pause.MenuBtn", [&pause] { pause.MenuBtn(); });

  // --- Loading panel: on at the start, off at 0.2 s, on again once the clock decides -----------
  SceneObject& loadingObj = scene.create("LoadingPanl");
  auto& loading = loadingObj.add<Canvas>();
  loading.sortOrder = 10;
  loading.enabled = false;
  panel(scene, &loadingObj, "LoadingBack", {0.0f, 0.0f}, kUiReference, {0.05f, 0.06f, 0.09f, 1.0f});
  label(scene, &loadingObj, "LoadingText", {440.0f, 320.0f}, {400.0f, 80.0f}, "LOADING...", TextStyle::Huge,
        palette::action);

  // --- On-screen controls ("RMB"): one group per scheme, thumb-sized -------------------------
  SceneObject& rmbObj = scene.create("RMB");
  rmbObj.add<Canvas>();
  auto& rmb = rmbObj.add<MobileControls>();
  rmb.playerVehicles = truckControllers;
  rmb.autopilot = services.autopilot;
  rmb.schemeLabel = &schemeName;
  rmb.confirmButtons = {&instructionOk, &resume, &retry};
  // Pedals on the right, steering on the left, as on a phone held in both hands.
  SceneObject& touch = scene.create("TouchButtons", &rmbObj);
  holdButton(scene, &touch, "Left", {40.0f, 540.0f}, {150.0f, 150.0f}, "<", kButton, TextStyle::Huge);
  holdButton(scene, &touch, "Right", {210.0f, 540.0f}, {150.0f, 150.0f}, ">", kButton, TextStyle::Huge);
  holdButton(scene, &touch, "Handbrake", {380.0f, 600.0f}, {110.0f, 90.0f}, "DRIFT", kButton, TextStyle::Small);
  holdButton(scene, &touch, "Nitro", {880.0f, 590.0f}, {120.0f, 100.0f}, "NOS", palette::teal);
  holdButton(scene, &touch, "Brake", {1010.0f, 590.0f}, {120.0f, 100.0f}, "BRAKE", palette::bad);
  holdButton(scene, &touch, "Gas", {1140.0f, 500.0f}, {120.0f, 190.0f}, "GAS", palette::good, TextStyle::Title);
  // Tilt: the gas is one wide pedal in the middle, so a thumb (or the mouse standing in for
  // the tilt) can hold it while sliding left and right.
  SceneObject& tilt = scene.create("TiltControls", &rmbObj);
  holdButton(scene, &tilt, "Brake", {40.0f, 560.0f}, {150.0f, 130.0f}, "BRAKE", palette::bad);
  holdButton(scene, &tilt, "Handbrake", {200.0f, 600.0f}, {110.0f, 90.0f}, "DRIFT", kButton, TextStyle::Small);
  holdButton(scene, &tilt, "Gas", {330.0f, 580.0f}, {620.0f, 110.0f}, "< GAS - TILT TO STEER >", palette::good,
             TextStyle::Title);
  holdButton(scene, &tilt, "Nitro", {970.0f, 590.0f}, {130.0f, 100.0f}, "NOS", palette::teal);
  SceneObject& wheel = scene.create("SteeringWheel", &rmbObj);
  slider(scene, &wheel, "Wheel", {40.0f, 420.0f}, {270.0f, 270.0f});
  holdButton(scene, &wheel, "Handbrake", {330.0f, 600.0f}, {110.0f, 90.0f}, "DRIFT", kButton, TextStyle::Small);
  holdButton(scene, &wheel, "Nitro", {880.0f, 590.0f}, {120.0f, 100.0f}, "NOS", palette::teal);
  holdButton(scene, &wheel, "Brake", {1010.0f, 590.0f}, {120.0f, 100.0f}, "BRAKE", palette::bad);
  holdButton(scene, &wheel, "Gas", {1140.0f, 500.0f}, {120.0f, 190.0f}, "GAS", palette::good, TextStyle::Title);
  // The stick: across steers, up is gas and down is brake; its two axes share one pad.
  SceneObject& stick = scene.create("Joystick", &rmbObj);
  slider(scene, &stick, "StickX", {50.0f, 420.0f}, {270.0f, 270.0f});
  slider(scene, &stick, "StickY", {50.0f, 420.0f}, {270.0f, 270.0f});
  holdButton(scene, &stick, "Handbrake", {990.0f, 600.0f}, {120.0f, 90.0f}, "DRIFT", kButton, TextStyle::Small);
  holdButton(scene, &stick, "Nitro", {1130.0f, 560.0f}, {130.0f, 130.0f}, "NOS", palette::teal, TextStyle::Title);
  rmb.touchButtons = &touch;
  rmb.tiltControls = &tilt;
  rmb.steeringWheel = &wheel;
  rmb.joystick = &stick;

  // --- Music -------------------------------------------------------------------------------
  SceneObject& musicObj = scene.create("backgrndMusic");
  auto& music = musicObj.add<AudioSource>();
  music.clip = "race_music";
  music.loop = true;
  music.playOnAwake = true;
  music.volume = 0.6f;

  // --- Live positions, and the vehicle the player drives ------------------------------------
  auto& positions = scene.create("Player_Position").add<Player_Position>();
  positions.player1 = trucks[0].tracker;  // replaced by the driven one's at scene creation
  positions.car1 = opp[0].tracker;
  positions.car2 = opp[1].tracker;
  positions.car3 = opp[2].tracker;
  positions.car4 = opp[3].tracker;
  positions.playerpositionnumber = 5;
  positions.enemypositionnumber1 = 1;
  positions.enemypositionnumber2 = 2;
  positions.enemypositionnumber3 = 3;
  positions.enemypositionnumber4 = 4;
  positions.playerposition = &playerPlace;
  positions.emenyposition1 = rivalPlaces[0];
  positions.emenyposition2 = rivalPlaces[1];
  positions.emenyposition3 = rivalPlaces[2];
  positions.emenyposition4 = rivalPlaces[3];

  auto& driven = scene.create("DrivenVehicle").add<DrivenVehicle>();
  driven.vehicles = truckObjects;
  driven.onDriven = [&positions](SceneObject& vehicle) { positions.player1 = vehicle.get<Kadrel_AI>(); };
  driven.camera = &chase;
  driven.autopilot = services.autopilot;

  // --- The race controller's fields ---------------------------------------------------------
  pause.ModernEnvDay = world.ModernEnvDay;
  pause.ModernEnvNight = world.ModernEnvNight;
  pause.GreenEnvDay = world.GreenEnvDay;
  pause.SkyboxSunny = &skySunny;
  pause.SkyboxNight = &skyNight;
  for (const RouteObjects& r : world.routes[0]) pause.ModernTrackForward.push_back(r.variant);
  for (const RouteObjects& r : world.routes[1]) pause.ModernTrackBackward.push_back(r.variant);
  for (const RouteObjects& r : world.routes[2]) pause.GreenTrackForward.push_back(r.variant);
  for (const RouteObjects& r : world.routes[3]) pause.GreenTrackBackward.push_back(r.variant);
  pause.ModernTrackForwardMode = world.ModernTrackForwardMode;
  pause.ModernTrackBackwardMode = world.ModernTrackBackwardMode;
  pause.GreenTrackForwardMode = world.GreenTrackForwardMode;
  pause.GreenTrackBackwardMode = world.GreenTrackBackwardMode;
  pause.OppQuad1 = opp[0].object;
  pause.OppQuad2 = opp[1].object;
  pause.OppQuad3 = opp[2].object;
  pause.OppQuad4 = opp[3].object;
  pause.timeroff = false;
  pause.totalTime = 0.0f;
  pause.TotalOpponentsNumber = 0;
  pause.TotalOpponentstxt = &racerCount;
  pause.LoadingPanl = &loading;
  pause.backgrndMusic = &music;
  pause.RMB = &rmb;
  pause.InstructionPanel = &instructions;
  pause.TransparentPanel = &transparent;
  pause.CounterPanel = &counter;
  pause.Quad1 = quadLights[0];
  pause.Quad2 = quadLights[1];
  pause.Quad3 = quadLights[2];
  pause.Quad4 = quadLights[3];
  pause.Quad5 = quadLights[4];
  pause.PauseSetting = &pauseSetting;
  pause.timer = &timer;
  pause.TimesText = &timesText;
  pause.Ads = false;
  pause.StartTime = 0.0f;
}

}  // namespace dr

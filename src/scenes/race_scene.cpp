#include "scenes/race_scene.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "opponents/checkpoint_kadrel.h"
#include "physics/colliders.h"
#include "opponents/finish_line_kadrel.h"
#include "opponents/kadrel_ai.h"
#include "opponents/opponent_pace.h"
#include "opponents/player_position.h"
#include "opponents/race_gaps.h"
#include "opponents/race_progress.h"
#include "opponents/route_minimap.h"
#include "opponents/spawn_ai.h"
#include "opponents/wrong_way.h"
#include "race/animationtexture.h"
#include "race/close_obts.h"
#include "race/driven_vehicle.h"
#include "race/nitro_effect.h"
#include "race/pause.h"
#include "race/player.h"
#include "race/race_outcome.h"
#include "race/rival_rows.h"
#include "race/spawn_truck.h"
#include "race/speed_gauges.h"
#include "results/drift_hook.h"
#include "results/nitro_hook.h"
#include "scenes/screens/palette.h"
#include "scenes/screens/screen_builder.h"
#include "scenes/world/race_world.h"
#include "state/keys.h"
#include "state/level_table.h"
#include "vehicle/ai_driver.h"
#include "vehicle/chase_camera.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/skidmark_manager.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_looks.h"
#include "vehicle/vehicle_tunings.h"

namespace dr {

namespace {

// Vehicles and effects that wait to be shown; the screen's hidden widgets say so in their files.
SceneObject& hidden(Scene& s, std::string name, SceneObject* parent = nullptr) {
  SceneObject& o = s.create(std::move(name), parent);
  o.setActive(false);
  return o;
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

Quad quadBike(Scene& s, std::string name, std::string tag, const VehicleTuning& tuning, const VehicleLook& look) {
  SceneObject& o = hidden(s, std::move(name));
  o.tag = std::move(tag);
  auto& vc = o.add<VehicleController>();
  vc.tuning = tuning;
  // The body box, as tall as the rider's knees: what checkpoints, the finish and coins see.
  auto& body = o.add<BoxCollider>();
  const float restHeightM = tuning.wheelRadiusM + tuning.suspensionRestM - 9.81f / (4.0f * tuning.suspensionStiffness);
  body.center = {0.0f, restHeightM + 0.18f, 0.0f};
  body.size = {0.9f, 0.64f, 1.7f};
  renderer(o, "quad_bike", std::string(look.material), look.paint);
  SceneObject& rider = s.create("Rider", &o);
  renderer(rider, "rider", "rider_suit", look.suit());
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

std::array<Quad, 4> makeOpponents(Scene& scene, OpponentPace& opponentPace) {
  std::array<Quad, 4> opp{};
  for (int k = 0; k < 4; ++k)
    opp[k] = quadBike(scene, race_objects::kOpponents[k], "AI" + std::to_string(k + 1), opponentTuning(k + 1),
                      kOpponentLooks[static_cast<std::size_t>(k)]);
  for (int k = 0; k < 4; ++k) {
    opp[k].driver->skill = 0.82f + 0.06f * static_cast<float>(k);
    opponentPace.opponents[k] = opp[k].controller;
    opponentPace.drivers[k] = opp[k].driver;
  }
  return opp;
}

std::array<Quad, kPlayerVehicleCount> makePlayerVehicles(Scene& scene, const BuiltScreen& ui, ChaseCamera& chase,
                                                         Camera& camera, bool autopilot) {
  std::array<Quad, kPlayerVehicleCount> trucks{};
  for (int i = 0; i < kPlayerVehicleCount; ++i) {
    Quad q = quadBike(scene, race_objects::kPlayerVehicles[i], "Player", playerVehicleTuning(i),
                      kPlayerVehicleLooks[static_cast<std::size_t>(i)]);
    SceneObject& o = *q.object;
    // The player drives; with --autopilot the AI driver holds the controls from the release on.
    q.driver->enabled = autopilot;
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
    player.WinTxt = &ui.object("WinTxt");
    player.FailTxt = &ui.object("FailTxt");
    player.CoinAud = &coinAud;
    auto& nitro = o.add<NitroEffect>();
    nitro.cC_Camera = &camera;
    nitro.NitroEff = &flame;
    trucks[static_cast<std::size_t>(i)] = q;
  }
  return trucks;
}

// Each route's own pieces: the player's spawn, the opponents' markers, checkpoints, the finish.
void wireRoutes(const WorldObjects& world, const std::vector<SceneObject*>& truckObjects,
                const std::array<Quad, 4>& opp, TextLabel& carPosition) {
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
}

// The HUD's buttons, the outcome and time-up notices, the pause card and the first race's
// instructions, which hold the race until their GO lets it run on into the start counter.
void wirePanels(const BuiltScreen& ui, Pause& pause, ChaseCamera& chase) {
  SceneObject& pauseSetting = ui.object("PauseSetting");
  ui.get<Button>("PauseBtn")
      .bind("Pause.PauseBtn", [&pause] { pause.PauseBtn(); })
      .bind("PauseSetting.show", [&pauseSetting] { pauseSetting.setActive(true); });
  ui.get<Button>("ControlGameply").bind("Pause.ControlGameply", [&pause] { pause.ControlGameply(); });
  Button& lookBack = ui.get<Button>("LookBack");
  lookBack.onDown.push_back({"ChaseCamera.MirrorStart", [&chase] { chase.MirrorStart(); }});
  lookBack.onUp.push_back({"ChaseCamera.MirrorStop", [&chase] { chase.MirrorStop(); }});
  ui.get<Button>("RestartTwoBtn").bind("Pause.RestartTwoBtn", [&pause] { pause.RestartTwoBtn(); });
  ui.get<Button>("ResumeBtn")
      .bind("Pause.ResumeBtn", [&pause] { pause.ResumeBtn(); })
      .bind("PauseSetting.hide", [&pauseSetting] { pauseSetting.setActive(false); });
  ui.get<Button>("RestartBtn").bind("Pause.RestartBtn", [&pause] { pause.RestartBtn(); });
  ui.get<Button>("MenuBtn").bind("Pause.MenuBtn", [&pause] { pause.MenuBtn(); });

  // Start counter: READY, 3, 2, 1, GO, each gone after its second, the top one drawn last.
  SceneObject& counter = ui.object("CounterPanel");
  counter.add<CloseObts>().time = 5;
  std::array<SceneObject*, 5> quadLights{};
  for (int n = 1; n <= 5; ++n) {
    SceneObject& light = ui.object(fmt::format("Quad{}", n));
    light.add<CloseObts>().time = n;
    quadLights[static_cast<std::size_t>(n - 1)] = &light;
  }
  SceneObject& instructions = ui.object("InstructionPanel");
  SceneObject& transparent = ui.object("TransparentPanel");
  ui.get<Button>("InstructionOkBtn")
      .bind("Instructions.hide", [&instructions, &transparent] {
        instructions.setActive(false);
        transparent.setActive(false);
      })
      .bind("Pause.ResumeBtn", [&pause] { pause.ResumeBtn(); })
      .bind("CounterPanel.show", [&counter, quadLights] {
        counter.setActive(true);
        for (SceneObject* q : quadLights) q->setActive(true);
      });
  pause.InstructionPanel = &instructions;
  pause.TransparentPanel = &transparent;
  pause.CounterPanel = &counter;
  pause.Quad1 = quadLights[0];
  pause.Quad2 = quadLights[1];
  pause.Quad3 = quadLights[2];
  pause.Quad4 = quadLights[3];
  pause.Quad5 = quadLights[4];
  pause.PauseSetting = &pauseSetting;
  pause.timer = &ui.get<TextLabel>("timer");
  pause.TimesText = &ui.object("TimesText");
  pause.TotalOpponentstxt = &ui.get<TextLabel>("TotalOpponentstxt");
  pause.LoadingPanl = &ui.get<Canvas>("LoadingPanl");
}

// The on-screen controls ("RMB"): one group per scheme, each laid out by its own file.
MobileControls& buildControls(Scene& scene, const BuiltScreen& ui, const std::vector<VehicleController*>& vehicles,
                              bool autopilot) {
  SceneObject& rmbObj = ui.object("RMB");
  auto& rmb = rmbObj.add<MobileControls>();
  rmb.playerVehicles = vehicles;
  rmb.autopilot = autopilot;
  rmb.schemeLabel = &ui.get<TextLabel>("SchemeName");
  rmb.startButton = &ui.get<Button>("InstructionOkBtn");
  rmb.confirmButtons = {rmb.startButton, &ui.get<Button>("ResumeBtn"), &ui.get<Button>("RestartTwoBtn")};
  rmb.touchButtons = &buildScreen(scene, loadScreen("controls_buttons"), &rmbObj).object("TouchButtons");
  rmb.tiltControls = &buildScreen(scene, loadScreen("controls_tilt"), &rmbObj).object("TiltControls");
  rmb.steeringWheel = &buildScreen(scene, loadScreen("controls_wheel"), &rmbObj).object("SteeringWheel");
  rmb.joystick = &buildScreen(scene, loadScreen("controls_stick"), &rmbObj).object("Joystick");
  return rmb;
}

// The places shown on the grid, the player's first, then rivals 1 to 4. The live places only
// ever step two numbers towards each other, so they stay among the numbers a race starts with.
// On the grid nobody has passed a waypoint, and the live rule then counts the player ahead of
// rivals 2 to 4 and level with rival 1: these are the places it keeps there, so the grid shows
// distinct places that change only when someone passes a waypoint. Rivals a race leaves out
// (one against one) hold places behind the racers, where the player never meets them.
struct StartPlaces {
  int32_t player;
  std::array<int32_t, 4> rivals;
};
constexpr StartPlaces kGridPlaces{2, {1, 3, 4, 5}};
constexpr StartPlaces kAlonePlaces{1, {2, 3, 4, 5}};  // no level built: no rival is shown

Player_Position& wirePositions(Scene& scene, const BuiltScreen& ui, const std::array<Quad, 4>& opp,
                               const Quad& firstTruck) {
  auto& rivalRows = ui.object("HUD").add<RivalRows>();
  for (std::size_t k = 0; k < 4; ++k) {
    rivalRows.rows[k] = &ui.object(fmt::format("Rival{}", k + 1));
    rivalRows.opponents[k] = opp[k].object;
    auto& name = *rivalRows.rows[k]->findChild("RivalName")->get<TextLabel>();
    name.text = kOpponentLooks[k].name;
    name.color = kOpponentLooks[k].nameColor;
  }
  auto& positions = scene.create("Player_Position").add<Player_Position>();
  positions.player1 = firstTruck.tracker;  // replaced by the driven one's at scene creation
  positions.car1 = opp[0].tracker;
  positions.car2 = opp[1].tracker;
  positions.car3 = opp[2].tracker;
  positions.car4 = opp[3].tracker;
  const StartPlaces& places =
      levelRow(scene.engine().prefs().getInt(keys::LevelNumber)) ? kGridPlaces : kAlonePlaces;
  positions.playerpositionnumber = places.player;
  positions.enemypositionnumber1 = places.rivals[0];
  positions.enemypositionnumber2 = places.rivals[1];
  positions.enemypositionnumber3 = places.rivals[2];
  positions.enemypositionnumber4 = places.rivals[3];
  positions.playerposition = &ui.get<TextLabel>("playerposition");
  positions.emenyposition1 = &ui.get<TextLabel>("emenyposition1");
  positions.emenyposition2 = &ui.get<TextLabel>("emenyposition2");
  positions.emenyposition3 = &ui.get<TextLabel>("emenyposition3");
  positions.emenyposition4 = &ui.get<TextLabel>("emenyposition4");
  return positions;
}

// The HUD's readings of the driven vehicle and of the race around it, all on the HUD.
void wireHud(const BuiltScreen& ui, const DrivenVehicle& driven, const std::array<Quad, 4>& opp,
             const WorldObjects& world) {
  SceneObject& hud = ui.object("HUD");
  auto& gauges = hud.add<SpeedGauges>();
  gauges.driven = &driven;
  gauges.speedText = &ui.get<TextLabel>("SpeedText");
  gauges.speedBar = &ui.get<Gauge>("SpeedBar");
  gauges.nitroBar = &ui.get<Gauge>("NitroBar");

  auto& map = hud.add<RouteMinimap>();
  map.map = &ui.get<Minimap>("RouteMap");
  map.driven = &driven;
  map.map->dotColors[0] = *paletteColor("pointer");
  for (std::size_t k = 0; k < 4; ++k) {
    map.opponents[k] = opp[k].object;
    map.map->dotColors[k + 1] = *paletteColor(fmt::format("rival{}", k + 1));
  }

  auto& gaps = hud.add<RaceGaps>();
  gaps.driven = &driven;
  for (std::size_t k = 0; k < 4; ++k) gaps.cars[k] = opp[k].tracker;
  gaps.aheadGap = &ui.get<TextLabel>("AheadGap");
  gaps.behindGap = &ui.get<TextLabel>("BehindGap");

  auto& wrongWay = hud.add<WrongWay>();
  wrongWay.driven = &driven;
  wrongWay.notice = &ui.object("WrongWay");

  auto& progress = hud.add<RaceProgress>();
  progress.driven = &driven;
  progress.lapCount = &ui.get<TextLabel>("LapCount");
  progress.checkpointCount = &ui.get<TextLabel>("CheckpointCount");
  for (const auto& group : world.routes)
    for (const RouteObjects& route : group)
      progress.checkpoints.insert(progress.checkpoints.end(), route.checkpoints.begin(), route.checkpoints.end());
}

void wireWorld(Pause& pause, const WorldObjects& world, const SkyMaterial& sunny, const SkyMaterial& night,
               const std::array<Quad, 4>& opp) {
  pause.ModernEnvDay = world.ModernEnvDay;
  pause.ModernEnvNight = world.ModernEnvNight;
  pause.GreenEnvDay = world.GreenEnvDay;
  pause.SkyboxSunny = &sunny;
  pause.SkyboxNight = &night;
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

  SceneObject& controllerObj = scene.create(race_objects::kController);
  controllerObj.add<RaceOutcome>();
  // Wakes before Pause shows the level's opponents, so they start tuned for the level.
  auto& opponentPace = controllerObj.add<OpponentPace>();
  Pause& pause = controllerObj.add<Pause>();
  const std::array<Quad, 4> opp = makeOpponents(scene, opponentPace);

  SceneObject& camObj = scene.create("ChaseCamera");
  auto& camera = camObj.add<Camera>();
  camera.depth = 1;
  auto& chase = camObj.add<ChaseCamera>();

  const BuiltScreen ui = buildScreen(scene, loadScreen("race"));
  const std::array<Quad, kPlayerVehicleCount> trucks =
      makePlayerVehicles(scene, ui, chase, camera, services.autopilot);
  std::vector<SceneObject*> truckObjects;
  std::vector<VehicleController*> truckControllers;
  for (const Quad& q : trucks) {
    truckObjects.push_back(q.object);
    truckControllers.push_back(q.controller);
  }
  wireRoutes(world, truckObjects, opp, ui.get<TextLabel>("CarPosition"));
  wirePanels(ui, pause, chase);
  pause.RMB = &buildControls(scene, ui, truckControllers, services.autopilot);
  pause.pausesInBackground = !services.autopilot;

  auto& music = scene.create("backgrndMusic").add<AudioSource>();
  music.clip = "race_music";
  music.loop = true;
  music.playOnAwake = true;
  music.volume = 0.6f;

  // Live positions, and the vehicle the player drives.
  Player_Position& positions = wirePositions(scene, ui, opp, trucks[0]);
  auto& driven = scene.create("DrivenVehicle").add<DrivenVehicle>();
  driven.vehicles = truckObjects;
  driven.onDriven = [&positions](SceneObject& vehicle) { positions.player1 = vehicle.get<Kadrel_AI>(); };
  driven.camera = &chase;
  driven.autopilot = services.autopilot;
  wireHud(ui, driven, opp, world);

  wireWorld(pause, world, skySunny, skyNight, opp);
  pause.timeroff = false;
  pause.totalTime = 0.0f;
  pause.TotalOpponentsNumber = 0;
  pause.backgrndMusic = &music;
  pause.Ads = false;
  pause.StartTime = 0.0f;
}

}  // namespace dr

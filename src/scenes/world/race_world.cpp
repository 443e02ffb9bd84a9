/*
 * Puts the worlds and their routes into a scene as objects under hidden roots. buildRaceWorld
 * takes the two cached BuiltWorlds, makes the environments with buildEnvironment, and has
 * buildGroup call buildRoute for the four variants of each route list. The objects are new for
 * each scene, while mesh sources, heightfields and navigation geometry are shared with the cache.
 * prepareRaceWorlds fills that cache ahead of any scene; without it the first buildRaceWorld makes
 * the worlds.
 */
#include "scenes/world/race_world.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/render.h"
#include "engine/scene.h"
#include "physics/colliders.h"
#include "physics/nav_mesh_surface.h"
#include "physics/terrain_collider.h"
#include "scenes/world/built_world.h"
#include "vehicle/waypoint_container.h"

namespace dr {
namespace {

constexpr float kGateHeightM = 6.0f;
constexpr float kGateDepthM = 2.0f;
constexpr float kCoinRadiusM = 1.2f;
constexpr float kLampHeightM = 7.0f;

// Turns local +z to (sin yaw, 0, cos yaw): a yaw of 0 faces +z and a quarter turn, 1.571 rad,
// faces +x.
glm::quat yawRotation(float yawRad) { return glm::angleAxis(yawRad, glm::vec3(0.0f, 1.0f, 0.0f)); }

// A hidden object: hidden before anything is attached, so nothing below it wakes by accident.
SceneObject& hidden(Scene& scene, const std::string& name, SceneObject* parent = nullptr) {
  SceneObject& o = scene.create(name, parent);
  o.setActive(false);
  return o;
}

void place(SceneObject& o, const glm::vec3& positionWS, float yawRad) {
  o.setPosition(positionWS);
  o.setRotation(yawRotation(yawRad));
}

Renderer& renderer(SceneObject& o, std::string mesh, std::string material, glm::vec4 color) {
  auto& r = o.add<Renderer>();
  r.mesh = std::move(mesh);
  r.materials.push_back(Material{std::move(material), color});
  return r;
}


enum class Lighting { Day, Night };

void buildEnvironment(Scene& scene, SceneObject& env, const BuiltWorld& w, Lighting lighting) {
  SceneObject& terrain = scene.create("Terrain", &env);
  auto& tr = renderer(terrain, "", w.data.terrain.material, glm::vec4(1.0f));
  tr.castShadows = false;
  // The day and night versions of a world get the same source and heightfield, so a second
  // environment adds objects but no second copy of the ground data.
  terrain.add<MeshFilter>().source = w.terrainMesh;
  terrain.add<TerrainCollider>().heightfield = w.heightfield;
  // roadMaterials and roadMeshes run in parallel: index i in one is the surface of index i in the
  // other, "verge" included.
  for (size_t i = 0; i < w.roadMaterials.size(); ++i) {
    const std::string& material = w.roadMaterials[i];
    SceneObject& road = scene.create(material == "verge" ? "Verge" : "Road_" + material, &env);
    renderer(road, "", material, glm::vec4(1.0f)).castShadows = false;
    road.add<MeshFilter>().source = w.roadMeshes[i];
  }

  SceneObject& sky = scene.create(lighting == Lighting::Day ? "Sun" : "Moon", &env);
  // Shortest rotation that takes local +z onto the sun direction; glm's two-vector constructor
  // expects unit vectors, hence the normalize. The moon keeps the sun's direction and differs in
  // colour and strength.
  sky.setRotation(glm::quat(glm::vec3(0, 0, 1), glm::normalize(w.data.sunDirection)));
  auto& sun = sky.add<Light>();
  sun.kind = LightKind::Directional;
  sun.color = lighting == Lighting::Day ? glm::vec3(1.0f, 0.95f, 0.85f) : glm::vec3(0.55f, 0.62f, 0.9f);
  sun.intensity = lighting == Lighting::Day ? 1.0f : 0.25f;

  SceneObject& props = scene.create("Props", &env);
  for (const auto& p : w.props) {
    SceneObject& o = scene.create(p.mesh, &props);
    o.isStatic = true;
    place(o, p.positionWS, p.yawRad);
    o.localScale = p.scale;
    auto& r = renderer(o, p.mesh, p.mesh, p.color);
    if (p.mesh == "building") {
      // Windows: dark glass by day, lit rooms by night.
      r.materials.push_back(lighting == Lighting::Day ? Material{"window", {0.25f, 0.3f, 0.38f, 1.0f}}
                                                      : Material{"window_lit", {1.0f, 0.82f, 0.5f, 1.0f}});
      // With a y scale of 20 the centre lies at 10 m and the box reaches from the ground to 20 m.
      auto& box = o.add<BoxCollider>();
      box.center = {0.0f, 0.5f, 0.0f};  // unit box on the ground, stretched by the object's scale
    } else if (p.mesh == "street_light" && lighting == Lighting::Night) {
      SceneObject& lamp = scene.create("Lamp", &o);
      lamp.localPosition = {0.0f, kLampHeightM, 1.5f};
      renderer(lamp, "lamp_glow", "lamp_glow", {1.0f, 0.85f, 0.55f, 1.0f}).castShadows = false;
      auto& light = lamp.add<Light>();
      light.kind = LightKind::Point;
      light.color = {1.0f, 0.82f, 0.55f};
      light.intensity = 2.5f;
      light.range = 22.0f;
    }
  }
}

SceneObject& trigger(Scene& scene, SceneObject& parent, const std::string& name, const Pose& pose, float widthM,
                     const char* gateMesh) {
  SceneObject& o = scene.create(name, &parent);
  o.isStatic = true;
  place(o, pose.positionWS, pose.yawRad);
  auto& box = o.add<BoxCollider>();
  box.isTrigger = true;
  // Reaches 2 m past each road edge, so a car just off the road still crosses it: a 12 m road gets
  // a 16 m box. The centre sits at half the height, which puts the box's foot at the pose's own
  // height.
  box.size = {widthM + 4.0f, kGateHeightM, kGateDepthM};
  box.center = {0.0f, kGateHeightM * 0.5f, 0.0f};
  renderer(o, gateMesh, gateMesh, glm::vec4(1.0f));
  return o;
}

RouteObjects buildRoute(Scene& scene, SceneObject& group, const std::string& variantName, const BuiltWorld& w,
                        const RouteLayout& r) {
  RouteObjects out;
  out.id = r.id;
  SceneObject& v = hidden(scene, variantName, &group);
  out.variant = &v;
  auto& surface = v.add<NavMeshSurface>();
  // prepareRaceWorlds hands the same key and geometry to navMeshFor. Routes on one loop have one
  // key and so share a mesh.
  surface.key = r.loopKey;
  surface.geometry = w.navGeometry[size_t(r.loop)];

  SceneObject& wpRoot = scene.create("Waypoints", &v);
  out.waypoints = &wpRoot.add<WaypointContainer>();
  out.waypoints->waypoints.reserve(r.waypoints.size());
  // The container lists waypoints as the layout does, in driving order. Their names count from 0,
  // whereas AI markers and checkpoints count from 1.
  for (size_t i = 0; i < r.waypoints.size(); ++i) {
    SceneObject& wp = scene.create("Waypoint" + std::to_string(i), &wpRoot);
    wp.setPosition(r.waypoints[i]);
    out.waypoints->waypoints.push_back(&wp);
  }

  out.startPosition = &scene.create("StartPosition", &v);
  place(*out.startPosition, r.player.positionWS, r.player.yawRad);
  for (int i = 0; i < 4; ++i) {
    out.aiMarkers[i] = &scene.create("AIMarker" + std::to_string(i + 1), &v);
    place(*out.aiMarkers[i], r.ai[i].positionWS, r.ai[i].yawRad);
  }
  for (size_t i = 0; i < r.checkpoints.size(); ++i)
    out.checkpoints.push_back(
        &trigger(scene, v, "Checkpoint" + std::to_string(i + 1), r.checkpoints[i], r.roadWidthM, "checkpoint_gate"));
  // Kept out of out.checkpoints, so that list holds the intermediate gates only.
  out.finish = &trigger(scene, v, "Finish", r.finish, r.roadWidthM, "finish_gate");
  out.finish->tag = "Finish";

  SceneObject& coins = scene.create("Coins", &v);
  for (size_t i = 0; i < r.coins.size(); ++i) {
    SceneObject& c = scene.create("Coin" + std::to_string(i), &coins);
    c.tag = "coin";
    c.isStatic = true;
    c.setPosition(r.coins[i]);
    auto& sphere = c.add<SphereCollider>();
    sphere.isTrigger = true;
    sphere.radius = kCoinRadiusM;
    renderer(c, "coin", "coin", {1.0f, 0.8f, 0.2f, 1.0f}).castShadows = false;
    out.coins.push_back(&c);
  }
  return out;
}

SceneObject* buildGroup(Scene& scene, const std::string& list, const BuiltWorld& w,
                        const std::array<RouteLayout, 4>& layouts, std::array<RouteObjects, 4>& out) {
  // The group is hidden as well as each variant in it, so showing a route means activating both.
  // Entry 2 of "ModernTrackForward" is the object "ModernTrackForward2" but carries the id
  // "ModernTrackForward/2".
  SceneObject& group = hidden(scene, list + "Mode");
  for (int i = 0; i < 4; ++i) out[i] = buildRoute(scene, group, list + std::to_string(i), w, layouts[i]);
  return &group;
}

}  // namespace

void prepareRaceWorlds() {
  // Two worlds, two directions and four routes make 16 calls; routes on one road repeat a key. The
  // returned meshes are not kept here: the point is to have them made.
  for (const char* name : {"modern", "green"}) {
    const BuiltWorld& w = builtWorld(name);
    for (const auto* layouts : {&w.forward, &w.backward})
      for (const RouteLayout& r : *layouts) navMeshFor(r.loopKey, *w.navGeometry[size_t(r.loop)]);
  }
}

WorldObjects buildRaceWorld(Scene& scene) {
  // Both worlds are fetched before the first object is created, so bad world data throws while the
  // scene is still untouched.
  const BuiltWorld& modern = builtWorld("modern");
  const BuiltWorld& green = builtWorld("green");
  WorldObjects w;
  w.ModernEnvDay = &hidden(scene, "ModernEnvDay");
  buildEnvironment(scene, *w.ModernEnvDay, modern, Lighting::Day);
  w.ModernEnvNight = &hidden(scene, "ModernEnvNight");
  buildEnvironment(scene, *w.ModernEnvNight, modern, Lighting::Night);
  w.GreenEnvDay = &hidden(scene, "GreenEnvDay");
  buildEnvironment(scene, *w.GreenEnvDay, green, Lighting::Day);
  // Index order is the level table's RouteList.
  w.ModernTrackForwardMode = buildGroup(scene, "ModernTrackForward", modern, modern.forward, w.routes[0]);
  // World, layouts, name and routes index must agree in each call: index 1 is the modern world's
  // backward list, 2 and 3 are the green world's.
  w.ModernTrackBackwardMode = buildGroup(scene, "ModernTrackBackward", modern, modern.backward, w.routes[1]);
  w.GreenTrackForwardMode = buildGroup(scene, "GreenTrackForward", green, green.forward, w.routes[2]);
  w.GreenTrackBackwardMode = buildGroup(scene, "GreenTrackBackward", green, green.backward, w.routes[3]);
  return w;
}

}  // namespace dr

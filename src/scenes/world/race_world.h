#pragma once
// The race scene's worlds and routes as scene objects: three environments (the modern world by
// day and by night, the green world by day) and four route groups of four variants each, all
// hidden, for the race set-up to show the pieces of its level. The green world lies 4 km east
// of the modern one, so both share one scene and one physics world.
#include <array>
#include <string>
#include <vector>

namespace dr {

class Scene;
class SceneObject;
class WaypointContainer;

struct RouteObjects {
  SceneObject* variant = nullptr;        // "ModernTrackForward2", child of its group object
  WaypointContainer* waypoints = nullptr;
  SceneObject* startPosition = nullptr;  // the player's grid slot, facing the driving direction
  std::array<SceneObject*, 4> aiMarkers{};  // "AIMarker1".."AIMarker4": opponents 1 to 4
  std::vector<SceneObject*> checkpoints;    // in lap order, BoxCollider triggers
  SceneObject* finish = nullptr;            // tagged "Finish", BoxCollider trigger
  std::vector<SceneObject*> coins;          // tagged "coin", SphereCollider triggers
  std::string id;                           // "ModernTrackForward/2"
};

struct WorldObjects {
  SceneObject* ModernEnvDay = nullptr;
  SceneObject* ModernEnvNight = nullptr;
  SceneObject* GreenEnvDay = nullptr;
  SceneObject* ModernTrackForwardMode = nullptr;
  SceneObject* ModernTrackBackwardMode = nullptr;
  SceneObject* GreenTrackForwardMode = nullptr;
  SceneObject* GreenTrackBackwardMode = nullptr;
  // [RouteList][entry], RouteList in the level table's order.
  std::array<std::array<RouteObjects, 4>, 4> routes;
};

// Makes now what every race scene shares for the rest of the process: each world's data and
// each route's navigation mesh. Worker processes forked after this share them.
void prepareRaceWorlds();

// Creates all of it, hidden, in `scene`. The worlds' data is read and turned into meshes once
// per process; later calls only make objects. Throws WorldDataError on bad world data.
WorldObjects buildRaceWorld(Scene& scene);

}  // namespace dr

#pragma once
// --telemetry: a developer's line stream for an outside driver (a test robot playing through
// the window's real devices). A few times a second, and at once on every scene load, one line:
//
//   t=12.35 scene=Race state=racing pos=12.1,0.4,-80.2 heading=93.5 speed=54.2 wp=7/64 lap=0
//   place=3 route=x,z;x,z;x,z;x,z;x,z;x,z;x,z coins=120 win=1280x720 scheme=0 ui=Gas:1140,500,120,190;Left:...
//
// (all on one line). heading is degrees clockwise seen from above, 0 along +z and 90 along +x;
// speed is km/h. route is seven waypoints in driving order, the fourth being the one the
// player's progress tracker waits for next (wp=, in the list the race itself counts by); the
// tracker counts a waypoint 40 m short of it, so the player is usually between the first and
// the fourth. ui lists the on-screen controls and the confirm button ("Ok") shown now, as
// x,y,w,h in window units (the mouse's). coins is the saved game's purse. A scene without race
// controls (the menu, the end screen) lists instead every button a pointer can press now, by
// object name, as buttons=OpenLevelScr:x,y,w,h;...
// state is one of: none (not a race), instructions, counting, racing, paused, finished.
#include <cstdint>
#include <cstdio>
#include <string>

#include <glm/glm.hpp>

#include "engine/ui_layout.h"

namespace dr {

class Engine;
class Kadrel_AI;
class MobileControls;
class Player_Position;
class SceneObject;
class VehicleController;
class WaypointContainer;

class Telemetry {
public:
  Telemetry() = default;
  ~Telemetry();
  Telemetry(const Telemetry&) = delete;
  Telemetry& operator=(const Telemetry&) = delete;

  // "-" is standard output. False when the file cannot be written.
  bool open(const std::string& path);
  // After every frame. `layout` and `windowSize` are the view's (reference size headless).
  void afterFrame(const Engine& engine, const UiLayout& layout, glm::ivec2 windowSize);

  static constexpr double kPeriodS = 0.05;

private:
  void findRaceObjects(const Engine& engine);
  void write(const Engine& engine, const UiLayout& layout, glm::ivec2 windowSize);

  std::FILE* out_ = nullptr;
  bool ownsFile_ = false;
  double lastS_ = -1.0;
  uint64_t loadsSeen_ = UINT64_MAX;
  SceneObject* driven_ = nullptr;
  VehicleController* vehicle_ = nullptr;
  Kadrel_AI* tracker_ = nullptr;
  WaypointContainer* route_ = nullptr;
  MobileControls* controls_ = nullptr;
  Player_Position* places_ = nullptr;
  SceneObject* instructions_ = nullptr;
  SceneObject* winText_ = nullptr;
  SceneObject* failText_ = nullptr;
  char line_[2048];
};

}  // namespace dr

/*
 * Writes one line of text per sampling period describing the scene, the player's vehicle, the
 * route around it and the on-screen controls. Pointers into the race scene are looked up once per
 * scene load and reused for each line until the next load. Lines are built in a fixed member
 * buffer and flushed one at a time. Call afterFrame once the frame is done, so that a new load is
 * noticed before old pointers are used.
 */
#include "app/telemetry.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "opponents/kadrel_ai.h"
#include "opponents/player_position.h"
#include "race/driven_vehicle.h"
#include "race/pause.h"
#include "race/player.h"
#include "state/keys.h"
#include "state/scenes.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/waypoint_container.h"

namespace dr {
namespace {

// Appends to a fixed buffer, cutting off rather than overrunning: a line never allocates.
struct LineWriter {
  char* p;
  char* end;
  // Once the buffer is full, p equals end and later calls do nothing, so callers need not check
  // for room.
  template <class... A> void put(fmt::format_string<A...> f, A&&... a) {
    if (p >= end) return;
    auto r = fmt::format_to_n(p, static_cast<std::size_t>(end - p), f, std::forward<A>(a)...);
    // r.size is the length the full text would have had, not what was written. With 10 bytes left
    // and a text of 14, p must move by 10, hence the min.
    p += std::min<std::ptrdiff_t>(r.size, end - p);
  }
};

// The tracker moves on 40 m before a waypoint, so the player is often short of the one it
// passed last: the route around the player starts three back.
constexpr int kRouteBehind = 3, kRouteAhead = 3;

// The controls a pointer works in each scheme, in the order they are listed.
constexpr const char* kControlNames[] = {"Left", "Right", "Gas", "Brake", "Handbrake", "Nitro", "Wheel", "StickX"};

}  // namespace

// Standard output belongs to the process and stays open; a file opened here is closed.
Telemetry::~Telemetry() {
  if (out_ && ownsFile_) std::fclose(out_);
}

bool Telemetry::open(const std::string& path) {
  if (path == "-") {
    out_ = stdout;
    ownsFile_ = false;
    return true;
  }
  // Mode "w" empties an existing file. If opening fails, out_ is null and afterFrame does nothing.
  out_ = std::fopen(path.c_str(), "w");
  if (!out_) return false;
  ownsFile_ = true;
  return true;
}

void Telemetry::findRaceObjects(const Engine& engine) {
  // Everything is cleared first because the old pointers refer to objects of the previous scene.
  // Outside a race they stay null, and write() uses that to decide what to print.
  driven_ = nullptr;
  vehicle_ = nullptr;
  tracker_ = nullptr;
  route_ = nullptr;
  controls_ = nullptr;
  places_ = nullptr;
  instructions_ = winText_ = failText_ = nullptr;
  Scene* scene = engine.scene();
  if (!scene || engine.sceneName() != scenes::Race) return;
  if (auto* d = scene->findObjectOfType<DrivenVehicle>()) driven_ = d->driven();
  if (driven_) {
    vehicle_ = driven_->get<VehicleController>();
    tracker_ = driven_->get<Kadrel_AI>();
    if (auto* p = driven_->get<Player>()) {
      winText_ = p->WinTxt;
      failText_ = p->FailTxt;
    }
  }
  controls_ = scene->findObjectOfType<MobileControls>();
  places_ = scene->findObjectOfType<Player_Position>();
  if (auto* pause = scene->findObjectOfType<Pause>()) instructions_ = pause->InstructionPanel;
}

void Telemetry::afterFrame(const Engine& engine, const UiLayout& layout, glm::ivec2 windowSize) {
  if (!out_) return;
  // A load gets its line at once, whatever the period says, and its objects are looked up before
  // that line is written.
  const bool loaded = engine.sceneLoads() != loadsSeen_;
  if (loaded) {
    loadsSeen_ = engine.sceneLoads();
    findRaceObjects(engine);
  }
  const double now = engine.unscaledSeconds();
  if (!loaded && now - lastS_ < kPeriodS) return;
  // Set to the actual time instead of advancing by one period, so a long frame is not followed by
  // a burst of catch-up lines.
  lastS_ = now;
  write(engine, layout, windowSize);
}

void Telemetry::write(const Engine& engine, const UiLayout& layout, glm::ivec2 windowSize) {
  // The two bytes held back leave room for the newline, which is added without a check, so even a
  // line that was cut off ends properly.
  LineWriter w{line_, line_ + sizeof line_ - 2};
  w.put("t={:.2f} scene={}", engine.unscaledSeconds(), engine.sceneName());

  // The tracker counts waypoints only from the release on; its route is found at its start.
  if (tracker_ && !route_) route_ = tracker_->waypointsContainer;
  // The first match below wins, so the order matters: a finished race reads "finished" even with
  // time stopped, and an instruction panel shown while time is stopped reads "paused".
  const char* state = "none";
  if (driven_) {
    if ((winText_ && winText_->activeInHierarchy()) || (failText_ && failText_->activeInHierarchy())) state = "finished";
    else if (engine.timeScale < 0.5f) state = "paused";
    else if (instructions_ && instructions_->activeInHierarchy()) state = "instructions";
    else if (vehicle_ && vehicle_->canControl) state = "racing";
    else state = "counting";
  }
  w.put(" state={}", state);

  if (driven_) {
    const glm::vec3 p = driven_->position(), f = driven_->forward();
    // With x as the first argument, the heading is 0 along +z and 90 along +x, within -180 to 180.
    const double heading = std::atan2(f.x, f.z) * 180.0 / 3.14159265358979;
    w.put(" pos={:.2f},{:.2f},{:.2f} heading={:.1f} speed={:.1f}", p.x, p.y, p.z, heading,
          vehicle_ ? vehicle_->speedKmh() : 0.0f);
    // Stays 0 until a route is known, which also keeps the modulo below from dividing by zero.
    const int n = route_ ? static_cast<int>(route_->waypoints.size()) : 0;
    if (tracker_ && n > 0) {
      const int cur = tracker_->currentWaypoint;
      w.put(" wp={}/{} lap={}", cur, n, tracker_->lap);
      if (places_) w.put(" place={}", places_->playerpositionnumber);
      w.put(" route=");
      for (int k = -kRouteBehind; k <= kRouteAhead; ++k) {
        // The remainder of a negative number is negative in C++, so n is added and the remainder
        // taken again. With cur 1, k -3 and n 10, -2 becomes 8, the point three back across the
        // lap line.
        const glm::vec3 q = route_->waypoints[static_cast<std::size_t>(((cur + k) % n + n) % n)]->position();
        w.put("{}{:.2f},{:.2f}", k == -kRouteBehind ? "" : ";", q.x, q.z);
      }
    }
  }

  w.put(" coins={} win={}x{}", engine.prefs().getInt(keys::coins), windowSize.x, windowSize.y);
  // One flag serves both lists below, since one needs controls_ to be null and the other needs it
  // set.
  bool first = true;
  auto rect = [&](std::string_view name, const Widget& wd) {
    const WidgetRect r = layout.place(wd);
    const glm::vec2 a = r.min, s = r.size;
    w.put("{}{}:{},{},{},{}", first ? "" : ";", name, std::lround(a.x), std::lround(a.y), std::lround(s.x),
          std::lround(s.y));
    first = false;
  };
  if (!controls_ && engine.scene()) {
    w.put(" buttons=");
    for (const auto& o : engine.scene()->objects())
      if (const auto* b = o->get<Button>(); b && b->enabled && b->interactable && o->activeInHierarchy())
        rect(o->name(), *b);
  }
  if (controls_) {
    w.put(" scheme={} ui=", controls_->scheme());
    // Only the first usable confirm button is listed, under the fixed name "Ok" whatever the
    // object is called.
    for (Button* b : controls_->confirmButtons)
      if (b && b->object().activeInHierarchy() && b->enabled && b->interactable) {
        rect("Ok", *b);
        break;
      }
    // scheme() indexes this array directly, so the order must match the scheme numbers, 0 for
    // touch to 3 for joystick, and no other value may occur.
    SceneObject* groups[4] = {controls_->touchButtons, controls_->tiltControls, controls_->steeringWheel,
                              controls_->joystick};
    SceneObject* group = groups[controls_->scheme()];
    if (group && group->activeInHierarchy())
      for (const char* name : kControlNames)
        if (SceneObject* o = group->findChild(name); o && o->activeInHierarchy())
          if (auto* wd = o->get<Widget>()) rect(name, *wd);
  }
  *w.p++ = '\n';
  std::fwrite(line_, 1, static_cast<std::size_t>(w.p - line_), out_);
  // Flushing each line lets a program that follows the output see it without waiting for a buffer
  // to fill.
  std::fflush(out_);
}

}  // namespace dr

/*
 * Merges keyboard, pad and the selected on-screen scheme into one set of vehicle controls each
 * frame and hands it to the first active player vehicle. On/off steering passes through the ramp,
 * analog steering bypasses it, and the stronger result wins. The scheme index decides both which
 * control group is shown and which one is read. Enter is handled first, whether or not a vehicle
 * is active.
 */
#include "vehicle/mobile_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "vehicle/vehicle_controller.h"

namespace dr {

namespace {

// Searches depth first and returns the first match; the root's own name is not tested.
SceneObject* descendant(SceneObject* root, std::string_view name) {
  if (!root) return nullptr;
  for (auto* c : root->children()) {
    if (c->name() == name) return c;
    if (auto* d = descendant(c, name)) return d;
  }
  return nullptr;
}

// A button that is hidden, disabled or not interactable counts as released, even if its held flag
// is still set.
bool held(SceneObject* group, std::string_view name) {
  SceneObject* o = descendant(group, name);
  if (!o || !o->activeInHierarchy()) return false;
  auto* b = o->get<Button>();
  return b && b->enabled && b->interactable && b->held;
}

float sliderValue(SceneObject* group, std::string_view name) {
  SceneObject* o = descendant(group, name);
  if (!o || !o->activeInHierarchy()) return 0.0f;
  auto* s = o->get<Slider>();
  return s ? std::clamp(s->value, -1.0f, 1.0f) : 0.0f;
}

// The larger of two steering requests wins, so a touch never cancels a key.
float strongest(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }

}  // namespace

const char* MobileControls::schemeName(int index) {
  static constexpr const char* kNames[4] = {"BUTTONS", "TILT", "WHEEL", "STICK"};
  return index >= 0 && index < 4 ? kNames[index] : "";
}

void MobileControls::selectScheme(int index) {
  // Keeps scheme_ within 0..3, which update() relies on when it indexes its groups without a
  // check.
  if (index < 0 || index > 3) return;
  scheme_ = index;
  SceneObject* groups[4] = {touchButtons, tiltControls, steeringWheel, joystick};
  for (int k = 0; k < 4; ++k)
    if (groups[k]) groups[k]->setActive(k == index);
  if (schemeLabel) schemeLabel->text = schemeName(index);
}

void MobileControls::confirm() {
  if (!engine().input().wasPressed(Key::Enter)) return;
  for (Button* b : confirmButtons)
    if (b && b->object().activeInHierarchy() && b->enabled && b->interactable) {
      engine().click(b->object());
      // One press clicks one button at most, so a panel opened by this click is not confirmed by
      // the same press.
      return;
    }
}

void MobileControls::update() {
  confirm();
  if (autopilot) {
    if (startButton) engine().click(startButton->object());
    // Leaving before the controls are written keeps the AI driver's values from being overwritten.
    return;
  }
  VehicleController* vehicle = nullptr;
  for (auto* v : playerVehicles)
    if (v && v->object().activeInHierarchy()) {
      vehicle = v;
      break;
    }
  if (!vehicle) return;

  const InputState& in = engine().input();
  VehicleControls c;
  float onOffSteer = 0.0f;  // keys, the d-pad and the touch arrows, before the ramp
  float analogSteer = 0.0f;
  // Keyboard.
  if (in.isHeld(Key::Up) || in.isHeld(Key::W)) c.throttle = 1.0f;
  if (in.isHeld(Key::Down) || in.isHeld(Key::S)) c.brake = 1.0f;
  // Left and right held together cancel out to 0.
  if (in.isHeld(Key::Left) || in.isHeld(Key::A)) onOffSteer -= 1.0f;
  if (in.isHeld(Key::Right) || in.isHeld(Key::D)) onOffSteer += 1.0f;
  bool handbrake = in.isHeld(Key::Space);
  bool nitro = in.isHeld(Key::Shift);
  // Pad.
  if (in.pad.connected) {
    // Taking the larger value means a half-pulled trigger cannot weaken a held key: key 1.0 and
    // trigger 0.5 give 1.0.
    c.throttle = std::max(c.throttle, std::clamp(in.pad.throttle, 0.0f, 1.0f));
    c.brake = std::max(c.brake, std::clamp(in.pad.brake, 0.0f, 1.0f));
    onOffSteer = strongest(onOffSteer, std::clamp(in.pad.dpadSteer, -1.0f, 1.0f));
    analogSteer = std::clamp(in.pad.steer, -1.0f, 1.0f);
    handbrake = handbrake || in.pad.handbrake;
    nitro = nitro || in.pad.boost;
  }
  // The on-screen scheme.
  SceneObject* groups[4] = {touchButtons, tiltControls, steeringWheel, joystick};
  SceneObject* group = groups[scheme_];
  if (group && group->activeInHierarchy()) {
    if (held(group, "Gas")) c.throttle = 1.0f;
    if (held(group, "Brake")) c.brake = 1.0f;
    handbrake = handbrake || held(group, "Handbrake");
    nitro = nitro || held(group, "Nitro");
    switch (scheme_) {
      case 0:
        onOffSteer = strongest(onOffSteer, (held(group, "Right") ? 1.0f : 0.0f) - (held(group, "Left") ? 1.0f : 0.0f));
        break;
      case 1:
        analogSteer = strongest(analogSteer, std::clamp(in.tilt, -1.0f, 1.0f));
        break;
      case 2:
        analogSteer = strongest(analogSteer, sliderValue(group, "Wheel"));
        break;
      case 3: {
        analogSteer = strongest(analogSteer, sliderValue(group, "StickX"));
        // One axis serves both pedals: 0.4 asks for 0.4 throttle, -0.4 for 0.4 brake.
        const float y = sliderValue(group, "StickY");
        if (y > 0.0f) c.throttle = std::max(c.throttle, y);
        if (y < 0.0f) c.brake = std::max(c.brake, -y);
        break;
      }
      default:
        break;
    }
  }
  // The absolute value makes reversing slow the ramp as driving forward does; 3.6 turns km/h into
  // m/s.
  const float speedFraction = std::abs(vehicle->forwardSpeedMs()) / (vehicle->tuning.maxSpeedKmh / 3.6f);
  // The ramp steps even with no key held, since that is what brings it back to the middle. With
  // the ramp at 0.5 and tilt at -0.8, the steer is -0.8.
  c.steer = strongest(keySteer_.step(onOffSteer, speedFraction, engine().deltaTime()), analogSteer);
  c.steer = std::clamp(c.steer, -1.0f, 1.0f);
  c.handbrake = handbrake ? 1.0f : 0.0f;
  c.boost = nitro ? kBoostNitro : kBoostResting;
  vehicle->controls = c;
}

}  // namespace dr

#pragma once
// Third-person follow camera with damping. It smooths its Camera's field of view toward its own
// target every frame (so a nitro widening returns), and looks back while key B is held or
// bpress is set. Switching the component off leaves the camera where it is.
#include "engine/component.h"

namespace dr {

class SceneObject;

class ChaseCamera : public Component {
public:
  SceneObject* target = nullptr;
  float distanceM = 6.5f;
  float heightM = 2.6f;
  float positionDamping = 6.0f;  // the height follows with this; the distance is kept exactly
  float rotationDamping = 5.0f;
  float fieldOfViewTarget = 60.0f;
  float fieldOfViewDamping = 2.0f;
  bool bpress = false;

  void MirrorStart() { bpress = true; }
  void MirrorStop() { bpress = false; }

  void lateUpdate() override;
};

}  // namespace dr

#pragma once
// One race, one outcome. The clock (Pause) and the finish (Player) each decide a race on their
// own; whichever decides first claims it here, and the other's later decision is ignored, so the
// win rule never pays twice and the end screen never sees a second verdict overwrite the first.
// It lives on the race controller's object; a scene without one lets every decision through.
#include "engine/component.h"

namespace dr {

class Scene;

class RaceOutcome : public Component {
public:
  enum class DecidedBy { Nobody, Clock, Finish };

  DecidedBy decidedBy = DecidedBy::Nobody;

  bool decided() const { return decidedBy != DecidedBy::Nobody; }
  // True when the race was still open: it is now decided by `who`.
  bool claim(DecidedBy who);

  // The scene's outcome record, or null; null claims always succeed.
  static RaceOutcome* of(Scene& scene);
  static bool claim(Scene& scene, DecidedBy who);
};

}  // namespace dr

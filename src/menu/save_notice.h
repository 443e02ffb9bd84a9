#pragma once
// The menu's word to the player when progress is not reaching the disk: the run began on a
// saved game that cannot be written, or writes began to fail. The store raises each notice
// once a run; this shows it on whichever menu load comes first, until the player closes it.
#include "engine/component.h"

namespace dr {

class SceneObject;
class TextLabel;

class SaveNotice : public Component {
public:
  SceneObject* noticePanel = nullptr;
  TextLabel* noticeTxt = nullptr;

  void start() override { showPending(); }
  void update() override { showPending(); }

  void closeNotice();

private:
  void showPending();
};

}  // namespace dr

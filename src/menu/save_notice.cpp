/*
 * Asks the store for saving trouble at start and on every update, and turns a reported kind into
 * the panel's text.
 */
#include "menu/save_notice.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace dr {

void SaveNotice::showPending() {
  switch (engine().prefs().takeSavingTrouble()) {
    // Leaves the panel untouched, so a notice already shown stays up until closeNotice().
    case SavingTrouble::None: return;
    case SavingTrouble::KeptInMemory:
      noticeTxt->text = "Progress cannot be saved on this device. Play on: this session lasts until the game closes.";
      break;
    case SavingTrouble::WritesFailed:
      noticeTxt->text = "Saving has stopped: the disk refused to write. The game keeps trying; what is not saved "
                        "is lost when it closes.";
      break;
  }
  noticePanel->setActive(true);
}

void SaveNotice::closeNotice() { noticePanel->setActive(false); }

}  // namespace dr

/*
 * Matches each HUD row to its opponent's active state every frame, calling setActive only on a
 * change.
 */
#include "race/rival_rows.h"

#include "engine/object.h"

namespace dr {

void RivalRows::lateUpdate() {
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (!rows[k] || !opponents[k]) continue;
    const bool racing = opponents[k]->activeInHierarchy();
    if (rows[k]->activeSelf() != racing) rows[k]->setActive(racing);
  }
}

}  // namespace dr

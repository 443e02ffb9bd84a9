/*
 * Calls the page's drSyncDataFolder hook; without one, nothing happens.
 */
#include "platform/web/data_folder_sync.h"

#include <emscripten.h>

namespace dr {

void syncDataFolder() {
  EM_ASM({
    if (Module.drSyncDataFolder) Module.drSyncDataFolder();
  });
}

}  // namespace dr

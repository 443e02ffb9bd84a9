/*
 * Returns a reference to the caller's settings or to a static default built once.
 */
#include "scenes/game_services.h"

#include "platform/deployment.h"

namespace dr {

const Deployment& deploymentOf(const GameServices& services) {
  static const Deployment builtIn = defaultDeployment();
  return services.deployment ? *services.deployment : builtIn;
}

}  // namespace dr

// The view's entry point, whether it is linked into the program or loaded as a module.
#include "view/game_icon.h"
#include "view/message_box.h"
#include "view/view.h"
#include "view/window_module.h"

namespace {

std::unique_ptr<dr::GameWindow> makeWindow(dr::Engine& engine, const dr::ViewOptions& options) {
  return std::make_unique<dr::View>(engine, options);
}

const dr::ViewModule kModule{{dr::kViewModuleAbi, dr::kModuleBuild}, dr::View::connectDisplay, makeWindow, dr::exportIcons,
                             dr::showErrorBox};

}  // namespace

extern "C" const dr::ModuleStamp* dustriders_view_module() { return &kModule.stamp; }

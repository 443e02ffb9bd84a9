#pragma once
// A small silent window on the engine, for the tests that feed the view real SDL events.
#include <memory>

#include "engine/engine.h"
#include "view/view.h"

namespace dr::test {

// The view, open, or null when no window could be opened (the view has logged why).
inline std::unique_ptr<View> openSmallView(Engine& engine, int width, int height) {
  ViewOptions vo;
  vo.width = width;
  vo.height = height;
  vo.audio = false;
  auto view = std::make_unique<View>(engine, vo);
  if (!view->open()) return nullptr;
  return view;
}

}  // namespace dr::test

#include "view/ui_fonts.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/log.h"
#include "engine/ui_layout.h"
#include "view/ui_drawer.h"

namespace dr {
namespace {

// The system's DejaVu (fonts-dejavu-core, which the package depends on), not a copy of our own.
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu";

}  // namespace

float uiFontScale(glm::ivec2 windowSize, glm::ivec2 drawableSize) {
  const float dpi = windowSize.y > 0 ? static_cast<float>(drawableSize.y) / static_cast<float>(windowSize.y) : 1.0f;
  return std::max(1.0f, UiLayout::fit(glm::vec2(windowSize)).scale * dpi);
}

UiFonts buildUiFonts(float scale) {
  UiFonts out;
  out.atlas = std::make_unique<ImFontAtlas>();
  // The texture as tall as its glyphs: rounded up to a power of two it is megabytes of nothing.
  out.atlas->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  out.scale = scale;
  const std::string regular = std::string(kFontDir) + "/DejaVuSans.ttf";
  const std::string bold = std::string(kFontDir) + "/DejaVuSans-Bold.ttf";
  const TextStyle order[4] = {TextStyle::Body, TextStyle::Small, TextStyle::Title, TextStyle::Huge};
  for (TextStyle s : order) {
    const std::string& file = (s == TextStyle::Title || s == TextStyle::Huge) ? bold : regular;
    ImFont* f = std::filesystem::exists(file)
                    ? out.atlas->AddFontFromFileTTF(file.c_str(), std::round(referenceFontSize(s) * scale))
                    : nullptr;
    if (!f) Log::error("view: font {} not found; using ImGui's own", file);
    out.fonts[static_cast<int>(s)] = f;
  }
  if (std::none_of(out.fonts.begin(), out.fonts.end(), [](ImFont* f) { return f != nullptr; }))
    out.atlas->AddFontDefault();
  // The UI pass uploads the coverage alone; making it here keeps the rasterising off the GL thread.
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  out.atlas->GetTexDataAsAlpha8(&pixels, &w, &h);
  return out;
}

}  // namespace dr

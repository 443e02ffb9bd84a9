// The browser's opener: a new tab with noopener, so the page shown gets no window.opener to
// steer the game's page with.
#include <emscripten.h>

#include "platform/url_opener.h"

namespace dr {
namespace {

EM_JS(void, openInNewTab, (const char* url), {
  window.open(UTF8ToString(url), '_blank', 'noopener');
});

class BrowserUrlOpener : public UrlOpener {
public:
  void open(const std::string& url) override {
    if (const auto handed = webAddressToOpen(url)) openInNewTab(handed->c_str());
  }
};

}  // namespace

std::unique_ptr<UrlOpener> makeSystemUrlOpener() { return std::make_unique<BrowserUrlOpener>(); }

}  // namespace dr

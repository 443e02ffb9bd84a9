#include "menu/demo.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "platform/http_client.h"
#include "platform/json_record.h"
#include "platform/url_opener.h"
#include "state/keys.h"

namespace dr {

void Demo::GetData(const std::string& url) {
  if (!http) {
    Log::error("promotion: no HTTP client, {} not fetched", url);
    return;
  }
  // An address nobody configured, or online features switched off: there is nothing to show.
  if (const char* why = http->refusal(url)) {
    Log::debug("promotion: {} not fetched: {}", url, why);
    CustomBtn->setActive(false);
    return;
  }
  request_ = http->get(url);
}

void Demo::update() {
  if (request_ && request_->done()) finish();
}

void Demo::finish() {
  const HttpRequest& r = *request_;
  if (r.networkError() || r.httpError()) {
    if (r.networkError())
      Log::info("promotion: {} failed: {}", r.url(), r.errorText());
    else
      Log::info("promotion: {} answered {}", r.url(), r.status());
    CustomBtn->setActive(false);
  } else if (auto record = readPromoRecord(r.body()); record && record->hasName) {
    engine().prefs().setString(keys::Jlink, record->Name);
    CustomBtn->setActive(true);
  } else {
    // Not a promotion record: the button and the stored link stay as an earlier fetch left them.
    Log::info("promotion: {} did not answer with a record carrying \"Name\"", r.url());
  }
  request_.reset();
}

void Demo::OpenLink() {
  if (!opener) {
    Log::error("promotion: no address opener");
    return;
  }
  opener->open(engine().prefs().getString(keys::Jlink));
}

}  // namespace dr

#pragma once
// The remote promotion button. Each load of the menu fetches a small JSON record; its "Name" is
// the address the button opens, kept in "Jlink". The request is polled once a frame, so the
// menu never waits on the network, and dropping it (the scene ending first) cancels it. A
// request the HTTP client would not send (online features off, no address, a reserved name)
// is not made: the button stays hidden.
#include <memory>
#include <string>

#include "engine/component.h"

namespace dr {

class SceneObject;
class HttpClient;
class HttpRequest;
class UrlOpener;

class Demo : public Component {
public:
  SceneObject* CustomBtn = nullptr;
  std::string jsonURL;
  HttpClient* http = nullptr;
  UrlOpener* opener = nullptr;

  void start() override { GetData(jsonURL); }
  void update() override;
  void onDestroy() override { request_.reset(); }

  void GetData(const std::string& url);
  void OpenLink();

  // Whether the fetch of this scene load is still under way.
  bool fetching() const { return request_ != nullptr; }

private:
  void finish();

  std::shared_ptr<HttpRequest> request_;
};

}  // namespace dr

#pragma once
// A request for an ad of the first network. The game asks for plain, untargeted ads: a request
// carries no keywords, no targeting and no test devices, so there is nothing to set on it.
namespace dr {

class AdRequest {
public:
  class Builder {
  public:
    AdRequest build() const { return AdRequest{}; }
  };
};

}  // namespace dr

#pragma once
// A piece of the outside world that advances with the frame loop (ad networks finishing a load,
// for instance). The engine ticks every registered service once per frame, right after input
// is sampled, with the frame's unscaled duration, so headless runs stay reproducible.
namespace dr {

class FrameService {
public:
  virtual ~FrameService() = default;
  virtual void tick(float unscaledDtS) = 0;
};

}  // namespace dr

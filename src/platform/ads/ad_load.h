#pragma once
// One ad load in flight: it finishes after a delay counted by ticks of unscaled time, filled or
// not as decided when it started. Never finishes inside the call that starts it, so callers
// always see loading as asynchronous.
namespace dr {

class AdLoad {
public:
  enum class State { Idle, Loading, Loaded, NoFill };

  void start(float delayS, bool fills);
  // Returns true when the load finished during this call.
  bool advance(float dtS);
  void forceLoaded() { state_ = State::Loaded; }
  // A shown ad is used up.
  void consume() { state_ = State::Idle; }

  State state() const { return state_; }
  bool loaded() const { return state_ == State::Loaded; }
  bool loading() const { return state_ == State::Loading; }

private:
  State state_ = State::Idle;
  float remainingS_ = 0.0f;
  bool fills_ = false;
};

}  // namespace dr

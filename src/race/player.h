#pragma once
// On each of the five player vehicles: crossing the finish decides the race by the stored place
// (first wins), touching a coin collects it. `winlose` is the race result the end screen reads.
#include "engine/component.h"
#include "state/static_flags.h"

namespace dr {

class AudioSource;
class ChaseCamera;
class SceneObject;

class Player : public Component, public PlayerFlags {
public:
  dr::ChaseCamera* ChaseCamera = nullptr;
  bool Ads = false;
  SceneObject* WinTxt = nullptr;
  SceneObject* FailTxt = nullptr;
  AudioSource* CoinAud = nullptr;

  void start() override;
  void onTriggerEnter(SceneObject& other) override;

  void Win();
  void Lose();

  std::span<const NamedOperation> operations() const override;
};

}  // namespace dr

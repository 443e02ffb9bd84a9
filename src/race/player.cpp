/*
 * Turns trigger contacts into the race's verdict and into coin pickups. A finish contact first
 * claims the shared RaceOutcome, then schedules Win or Lose by name; these store the result in
 * winlose and load the ending scene.
 */
#include "race/player.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "race/race_outcome.h"
#include "race/win_rule.h"
#include "state/coins.h"
#include "state/keys.h"
#include "state/scenes.h"
#include "vehicle/chase_camera.h"

namespace dr {

namespace {

constexpr float kOutcomeDelayS = 2.0f;

constexpr NamedOperation kOperations[] = {
    {"Win", &op<Player, &Player::Win>},
    {"Lose", &op<Player, &Player::Lose>},
};

}  // namespace

std::span<const NamedOperation> Player::operations() const { return kOperations; }

void Player::start() { winlose = 0; }

void Player::onTriggerEnter(SceneObject& other) {
  if (other.tag == "Finish" && !Ads) {
    // Set before the claim, so later finish contacts are ignored even when the clock already holds
    // the verdict.
    Ads = true;
    // The clock may have decided this race already; its verdict stands.
    if (!RaceOutcome::claim(scene(), RaceOutcome::DecidedBy::Finish)) return;
    if (ChaseCamera) ChaseCamera->enabled = false;
    if (engine().prefs().getInt(keys::PlayerPosition) == 1) {
      invoke("Win", kOutcomeDelayS);
      if (WinTxt) WinTxt->setActive(true);
    } else {
      invoke("Lose", kOutcomeDelayS);
      if (FailTxt) FailTxt->setActive(true);
    }
    return;
  }
  if (other.tag == "coin") {
    other.setActive(false);
    Prefs& prefs = engine().prefs();
    payCoins(prefs, 1);
    // A stored Sound of 0 means sound is on.
    if (prefs.getInt(keys::Sound) == 0 && CoinAud) CoinAud->play();
  }
}

void Player::Win() {
  // The level and coins are stored here, two seconds after the finish, not at the contact.
  applyWinRule(engine().prefs());
  winlose = 1;
  engine().loadScene(scenes::Ending);
}

void Player::Lose() {
  winlose = 0;
  engine().loadScene(scenes::Ending);
}

}  // namespace dr

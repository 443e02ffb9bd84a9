#include "menu/level_screen.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "state/coins.h"
#include "state/keys.h"
#include "state/level_table.h"
#include "state/scenes.h"

namespace dr {

void LevelScreen::awake() {
  RefreshLevelScreen();
  // The start button loads whatever level is chosen; with none chosen yet (a fresh install) or
  // a number no level has (a damaged store), the race would build nothing. The first level is
  // then the choice, exactly as if its button had been pressed.
  if (!levelRow(engine().prefs().getInt(keys::LevelNumber))) levelNumber(1);
}

void LevelScreen::RefreshLevelScreen() {
  Prefs& prefs = engine().prefs();
  // Progress opens at most the thirty levels of the select; a "LevelNumber" beyond them (a
  // bonus level started from the command line, or a damaged store) opens no more than that.
  const int32_t reached = std::min(prefs.getInt(keys::LevelNumber), kLastUnlockable);
  if (prefs.getInt(keys::LockNumber) < reached) prefs.setInt(keys::LockNumber, reached);

  LevelBarFunc();

  for (std::size_t i = 0; static_cast<int64_t>(i) < prefs.getInt(keys::LockNumber) && i < levels.size(); ++i)
    if (auto* b = levels[i]->get<Button>()) b->interactable = true;

  const int32_t level = prefs.getInt(keys::LevelNumber);
  if (level == 0)
    SkipLevelBtn->setActive(false);
  else if (level >= 1 && level < kLastUnlockable)
    SkipLevelBtn->setActive(prefs.getInt(keys::coins) >= kSkipPrice);
  // With every level open a skip would open nothing, so it is not offered at all.
  if (prefs.getInt(keys::LockNumber) >= kLastUnlockable) SkipLevelBtn->setActive(false);

  levelidentity->text = std::to_string(prefs.getInt(keys::LockNumber));
}

void LevelScreen::LevelBarFunc() {
  LevelPart1->setActive(false);
  LevelPart2->setActive(false);
  LevelPart3->setActive(false);
  const int32_t lock = engine().prefs().getInt(keys::LockNumber);
  if (lock <= 9) {
    LevelPart1->setActive(true);
    Log::debug("1");
  } else if (lock <= 19) {
    LevelPart2->setActive(true);
    Log::debug("2");
  } else if (lock <= 29) {
    LevelPart3->setActive(true);
    Log::debug("3");
  }
}

void LevelScreen::SkipLevel() {
  Prefs& prefs = engine().prefs();
  const int32_t lock = prefs.getInt(keys::LockNumber);
  // Taking coins for a skip that opens nothing would be a plain loss for the player.
  if (lock >= kLastUnlockable) return;
  if (!spendCoins(prefs, kSkipPrice)) return;

  CoinsTxt->text = std::to_string(prefs.getInt(keys::coins));
  // 0 behaves as one open level (the scene opens the first button), so the first skip opens two.
  prefs.setInt(keys::LockNumber, lock == 0 ? 2 : lock + 1);
  RefreshLevelScreen();
}

void LevelScreen::levelNumber(int i) {
  engine().prefs().setInt(keys::LevelNumber, i);
  LevelStarter();
}

void LevelScreen::LevelStarter() {
  TwoPlayer->setActive(false);
  FivePlayer->setActive(false);
  secondbr->setActive(true);
  thirdbr->setActive(true);
  for (SceneObject* o : {Classictxt, TimeTrialtxt, OnevsOnetxt, Eliminationtxt, ClassictxtD, TimeTrialtxtD,
                         OnevsOnetxtD, EliminationtxtD})
    o->setActive(false);

  const int32_t level = engine().prefs().getInt(keys::LevelNumber);
  if (level == 0) return;
  const auto kind = raceKindOf(level);
  if (!kind) return;

  switch (*kind) {
    case RaceKind::Classic:
      Classictxt->setActive(true);
      ClassictxtD->setActive(true);
      break;
    case RaceKind::TimeTrial:
      TimeTrialtxt->setActive(true);
      TimeTrialtxtD->setActive(true);
      break;
    case RaceKind::OnevsOne:
      OnevsOnetxt->setActive(true);
      OnevsOnetxtD->setActive(true);
      break;
    case RaceKind::Elimination:
      Eliminationtxt->setActive(true);
      EliminationtxtD->setActive(true);
      break;
  }
  LevelNumbertxt->text = std::to_string(level);
  if (*kind == RaceKind::OnevsOne) {
    TwoPlayer->setActive(true);
    secondbr->setActive(false);
    thirdbr->setActive(false);
  } else {
    FivePlayer->setActive(true);
  }
}

void LevelScreen::loadScene() { engine().loadScene(scenes::Race); }

}  // namespace dr

#pragma once
// The level select: which of the thirty level buttons are open, the level bar, the paid skip
// that opens one more level, the chosen level's details and the start of the race. It keeps
// nothing of its own; every decision reads the saved game.
#include <vector>

#include "engine/component.h"

namespace dr {

class SceneObject;
class TextLabel;

class LevelScreen : public Component {
public:
  static constexpr int kSkipPrice = 2500;
  static constexpr int kLastUnlockable = 30;

  std::vector<SceneObject*> levels;  // position 0 is level 1; each carries a Button
  SceneObject* SkipLevelBtn = nullptr;
  TextLabel* CoinsTxt = nullptr;
  SceneObject* LevelPart1 = nullptr;
  SceneObject* LevelPart2 = nullptr;
  SceneObject* LevelPart3 = nullptr;
  SceneObject* Classictxt = nullptr;
  SceneObject* TimeTrialtxt = nullptr;
  SceneObject* OnevsOnetxt = nullptr;
  SceneObject* Eliminationtxt = nullptr;
  SceneObject* ClassictxtD = nullptr;
  SceneObject* TimeTrialtxtD = nullptr;
  SceneObject* OnevsOnetxtD = nullptr;
  SceneObject* EliminationtxtD = nullptr;
  TextLabel* LevelNumbertxt = nullptr;
  SceneObject* FivePlayer = nullptr;
  SceneObject* TwoPlayer = nullptr;
  SceneObject* secondbr = nullptr;
  SceneObject* thirdbr = nullptr;
  TextLabel* levelidentity = nullptr;

  // The refresh runs when the panel first becomes active, before its first frame.
  void awake() override;

  void RefreshLevelScreen();
  void LevelBarFunc();
  void SkipLevel();
  void levelNumber(int i);
  void LevelStarter();
  void loadScene();
};

}  // namespace dr

#pragma once
// The menu's ways out of the game: quit, the game's own store page, the privacy policy and the
// eleven cross-promotion pages. Every address is a deployment setting copied in by the scene.
#include <array>
#include <string>

#include "engine/component.h"

namespace dr {

class UrlOpener;

class RateUs : public Component {
public:
  static constexpr std::size_t kCrossPromoCount = 11;

  UrlOpener* opener = nullptr;
  std::string storePage;
  std::string privacyPage;
  std::array<std::string, kCrossPromoCount> crossPromo;

  void QuitBtn();
  void rateus();
  void Privacypolicy();
  void CrossPromo1() { openCrossPromo(0); }
  void CrossPromo2() { openCrossPromo(1); }
  void CrossPromo3() { openCrossPromo(2); }
  void CrossPromo4() { openCrossPromo(3); }
  void CrossPromo5() { openCrossPromo(4); }
  void CrossPromo6() { openCrossPromo(5); }
  void CrossPromo7() { openCrossPromo(6); }
  void CrossPromo8() { openCrossPromo(7); }
  void CrossPromo9() { openCrossPromo(8); }
  void CrossPromo10() { openCrossPromo(9); }
  void CrossPromo11() { openCrossPromo(10); }

  // The cross-promotion operations in button order, for the scene's wiring.
  using Operation = void (RateUs::*)();
  static const std::array<Operation, kCrossPromoCount> kCrossPromoOps;

private:
  void openCrossPromo(std::size_t i);
  void openAddress(const std::string& url);
};

}  // namespace dr

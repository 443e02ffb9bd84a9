#pragma once
// What the ad networks have on the screen, for the view to draw over the game: the full-screen
// ad cards that are open and the banners that occupy a rectangle. A card lives apart from the ad
// object that opened it, because the game drops and refills its ad slots right after a show and
// the player must still see (and close) the ad. It sits in the engine, as the store's interface
// does, so that the platform's networks fill it and the view draws it without knowing each other.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace dr {

// A screen rectangle in reference pixels of the UI layout, origin at the top-left corner, y down.
struct AdRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const AdRect&) const = default;
};

enum class AdSource { FirstNetwork, SecondNetwork };

struct AdCard {
  AdSource network = AdSource::FirstNetwork;
  std::string adUnitId;  // the interstitial's ad unit, or the second network's placement
  bool testMode = false;
};

struct BannerCard {
  std::string adUnitId;
  AdRect rect;
};

class AdOverlay {
public:
  // The card on top, or null when no full-screen ad is open.
  const AdCard* current() const { return cards_.empty() ? nullptr : &cards_.back(); }
  bool isShowing() const { return !cards_.empty(); }
  std::size_t openCards() const { return cards_.size(); }
  // The close control of the card on top; does nothing when none is open.
  void close();

  std::span<const BannerCard> banners() const { return banners_; }

  int cardsClosed() const { return cardsClosed_; }

  // Called by the networks.
  void open(AdCard card);
  void setBanners(std::vector<BannerCard> banners) { banners_ = std::move(banners); }

private:
  std::vector<AdCard> cards_;
  std::vector<BannerCard> banners_;
  int cardsClosed_ = 0;
};

}  // namespace dr

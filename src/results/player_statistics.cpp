/*
 * Scores the finished race, pays it out and fills the results table. start() reads the stored
 * place, time, drift and nitro counts, passes them to computeScore(), shows the products, pays the
 * total and requests two interstitials. update() refreshes the five rows every frame from the
 * stored places and times. DoubleCoins() pays again only after showFirstReadySource() reports
 * success, and depends on the total that start() left.
 */
#include "results/player_statistics.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <fmt/format.h>

#include "ads/interstitial_pair.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "platform/ads/first_ad_network.h"
#include "platform/ads/second_ad_network.h"
#include "state/coins.h"
#include "state/keys.h"
#include "state/wrapping.h"

namespace dr {

namespace {

constexpr std::array<const char*, 5> kOrdinals{"1st", "2nd", "3rd", "4th", "5th"};

struct Racer {
  std::string_view placeKey;
  std::string_view timeKey;
  const char* name;
  bool isPlayer;
};

// The order breaks ties: the first racer listed with a place takes the row.
constexpr std::array<Racer, 5> kRacers{{
    {keys::PlayerPosition, keys::playertime, "You", true},
    {keys::A1Position, keys::a1, "PLAYER 01", false},
    {keys::A2Position, keys::a2, "PLAYER 02", false},
    {keys::A3Position, keys::a3, "PLAYER 03", false},
    {keys::A4Position, keys::a4, "PLAYER 04", false},
}};

// Writes without allocating: short texts fit the label's existing buffer.
void setText(TextLabel& label, std::string_view text) { label.text.assign(text.data(), text.size()); }

void setNumber(TextLabel& label, int32_t v) {
  char buf[16];
  // format_to_n returns the full length even when it truncates, so the buffer must hold the
  // longest text; -2147483648 takes 11 of the 16.
  auto r = fmt::format_to_n(buf, sizeof buf, "{}", v);
  setText(label, {buf, r.size});
}

void setMultiplier(TextLabel& label, int32_t m) {
  char buf[16];
  auto r = fmt::format_to_n(buf, sizeof buf, "x{}", m);
  setText(label, {buf, r.size});
}

// A float's floor as an integer; NaN reads as 0 and the infinities saturate.
int64_t floorToInt(double v) {
  if (std::isnan(v)) return 0;
  v = std::floor(v);
  // 9.0e18 lies just under the 64-bit limit of about 9.22e18, so the cast below stays in range.
  if (v >= 9.0e18) return INT64_MAX;
  if (v <= -9.0e18) return INT64_MIN;
  return static_cast<int64_t>(v);
}

char* writeGroup(char* p, int64_t v) {
  if (v >= 0) return fmt::format_to(p, "{:02}", v);
  *p++ = '-';
  // Unsigned negation also handles INT64_MIN, whose positive value does not fit in int64_t; -5
  // comes out as -05.
  const uint64_t magnitude = uint64_t{0} - static_cast<uint64_t>(v);
  return fmt::format_to(p, "{:02}", magnitude);
}

}  // namespace

int32_t wholeSeconds(float t) {
  if (!std::isfinite(t)) return 0;
  const double whole = std::trunc(static_cast<double>(t));
  if (std::fabs(whole) < 2147483648.0) return static_cast<int32_t>(whole);
  // Beyond 32 bits the time wraps like every other score value.
  const double m = std::fmod(whole, 4294967296.0);
  // The remainder is reinterpreted as signed: 3000000000 seconds become -1294967296.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(m < 0 ? m + 4294967296.0 : m)));
}

RaceScore computeScore(int32_t place, float playertime, int32_t skid, int32_t nos) {
  RaceScore s{};
  // First place gives 5 and fifth gives 1; unsigned arithmetic wraps for extreme stored places
  // instead of overflowing.
  s.multiplier = static_cast<int32_t>(6u - static_cast<uint32_t>(place));
  s.timeProduct = mulWrapping(s.multiplier, wholeSeconds(playertime));
  s.driftProduct = mulWrapping(skid, s.multiplier);
  s.nitroProduct = mulWrapping(nos, s.multiplier);
  // Place 2, 83.7 seconds, 40 segments and 3 bursts give 332 + 160 + 12 = 504.
  s.total = addWrapping(addWrapping(s.timeProduct, s.driftProduct), s.nitroProduct);
  return s;
}

std::size_t formatRaceTime(float t, std::span<char> out) {
  const double v = t;
  const int64_t minutes = floorToInt(v / 60.0);
  const int64_t seconds = floorToInt(std::fmod(v, 60.0));
  const int64_t whole = floorToInt(v);
  // Three groups of at most 20 characters and two colons need 62, so 80 is enough.
  char buf[80];
  char* p = writeGroup(buf, minutes);
  *p++ = ':';
  p = writeGroup(p, seconds);
  *p++ = ':';
  p = writeGroup(p, whole);
  // A short output span cuts the text; no terminator is written, so callers must use the returned
  // length.
  const std::size_t n = std::min(static_cast<std::size_t>(p - buf), out.size());
  std::copy(buf, buf + n, out.begin());
  return n;
}

std::string formatRaceTime(float t) {
  char buf[80];
  return std::string(buf, formatRaceTime(t, buf));
}

void playerStatistics::start() {
  Prefs& prefs = engine().prefs();
  const int32_t p = prefs.getInt(keys::PlayerPosition);
  // Any other stored place leaves both labels with the text they already have.
  if (p >= 1 && p <= 5) {
    PlayerPosition->text = kOrdinals[static_cast<std::size_t>(p - 1)];
    PlayerPosition2->text = kOrdinals[static_cast<std::size_t>(p - 1)];
  }
  const RaceScore s =
      computeScore(p, prefs.getFloat(keys::playertime), prefs.getInt(keys::skid), prefs.getInt(keys::nos));
  setMultiplier(*XTime, s.multiplier);
  setNumber(*TotalTime, s.timeProduct);
  setMultiplier(*XDrift, s.multiplier);
  setNumber(*TotalDrift, s.driftProduct);
  setMultiplier(*XNos, s.multiplier);
  setNumber(*TotalNos, s.nitroProduct);
  total = s.total;
  setNumber(*TotalResult, total);

  payCoins(prefs, total);

  RequestInterstitial1();
  RequestInterstitial2();
}

void playerStatistics::update() {
  fillRow(pos1, Time1, Red1, 1);
  fillRow(pos2, Time2, Red2, 2);
  fillRow(pos3, Time3, Red3, 3);
  fillRow(pos4, Time4, Red4, 4);
  fillRow(pos5, Time5, Red5, 5);
}

void playerStatistics::fillRow(TextLabel* name, TextLabel* time, SceneObject* red, int32_t row) {
  const Prefs& prefs = engine().prefs();
  for (const Racer& r : kRacers) {
    if (prefs.getInt(r.placeKey) != row) continue;
    setText(*name, r.name);
    char buf[80];
    setText(*time, {buf, formatRaceTime(prefs.getFloat(r.timeKey), buf)});
    // The mark is only ever switched on here, and a row whose place nobody holds is left
    // untouched.
    if (r.isPlayer) red->setActive(true);
    return;
  }
}

void playerStatistics::DoubleCoins() {
  // When nothing could be shown, nothing is paid; both slots are requested again for a later
  // press.
  if (!showFirstReadySource(interstitial1, interstitial2, ads2)) {
    RequestInterstitial1();
    RequestInterstitial2();
    return;
  }
  Prefs& prefs = engine().prefs();
  // Each success pays as much again as was paid so far: 504 grows to 1008, then 2016.
  payCoins(prefs, total);
  // `total` is what this screen has paid in all, so it stops at the top as the balance does.
  total = addSaturating(total, total);
  setNumber(*TotalResult, total);
  RequestInterstitial1();
  RequestInterstitial2();
}

void playerStatistics::RequestInterstitial1() {
  if (ads1) refillInterstitial(interstitial1, *ads1, adUnitInterstitial1, CreateAdRequest());
}

void playerStatistics::RequestInterstitial2() {
  if (ads1) refillInterstitial(interstitial2, *ads1, adUnitInterstitial2, CreateAdRequest());
}

AdRequest playerStatistics::CreateAdRequest() const { return AdRequest::Builder().build(); }

}  // namespace dr

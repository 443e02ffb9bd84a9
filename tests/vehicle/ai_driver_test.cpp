// The AI driver around an oval of waypoints: it laps, brakes for the bends, never needs
// rescuing on open ground, and waits for its controller's canControl. Coins it drives out of
// disappear.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/colliders.h"
#include "vehicle/ai_driver.h"
#include "vehicle/vehicle_tunings.h"
#include "vehicle/waypoint_container.h"
#include "vehicle_scene.h"

namespace dr {
namespace {

using test::DrivingScene;

// Two 200 m straights along Z joined by bends of radius 50 m, waypoints about 15 m apart,
// in list order.
void addOval(Scene& s) {
  // Each waypoint is a child of Route named after its place in the list, W0 to W47. Route stays at
  // the origin, so the local positions double as world positions.
  auto& route = s.create("Route");
  auto& list = route.add<WaypointContainer>();
  auto add = [&](glm::vec3 p) {
    std::string name = "W";
    name += std::to_string(list.waypoints.size());
    auto& w = s.create(name, &route);
    w.localPosition = p;
    list.waypoints.push_back(&w);
  };
  const float r = 50.0f, half = 100.0f;
  // Runs from z = -100 up to 95, 14 points. The bend's first point at z = 100 closes the straight,
  // so that corner is not listed twice.
  for (float z = -half; z < half; z += 15.0f) add({r, 0, z});
  for (int k = 0; k < 10; ++k) {
    // Angles go from 0 to 0.9 pi in steps of pi/10, about 15.7 m of arc. The end of the half
    // circle at (-50, 100) is left to the next straight, which starts there.
    float a = 3.14159265f * k / 10.0f;
    add({r * std::cos(a), 0, half + r * std::sin(a)});
  }
  for (float z = half; z > -half; z -= 15.0f) add({-r, 0, z});
  for (int k = 0; k < 10; ++k) {
    // Starting at pi makes the sine negative, so this bend bulges beyond z = -100 and leads back
    // to W0 at (50, -100).
    float a = 3.14159265f + 3.14159265f * k / 10.0f;
    add({r * std::cos(a), 0, -half + r * std::sin(a)});
  }
}

AiDriver& addAiQuad(Scene& s, const std::string& name, glm::vec3 pos, int k) {
  auto& v = test::addQuad(s, name, pos);
  v.tuning = opponentTuning(k);
  return v.object().add<AiDriver>();
}

// Counts laps from the waypoint index alone: a large drop means the list has wrapped round to its
// start.
struct LapCounter {
  int laps = 0;
  int last = 0;
  void see(int wp) {
    // The margin of 5 keeps a small step back from counting. With 48 waypoints, 47 to 0 is a lap
    // (0 < 42), while 12 to 10 is not (10 < 7 is false).
    if (wp < last - 5) ++laps;
    last = wp;
  }
};

TEST(AiDriver, LapsTheOvalWithoutGettingStuck) {
  DrivingScene d([](Scene& s) {
    test::addFlatGround(s);
    addOval(s);
    addAiQuad(s, "Opp", {50, 0, -95}, 1);
  });
  auto& ai = *d.obj("Opp").get<AiDriver>();
  auto& v = d.quad("Opp");
  d.seconds(2.0f);
  EXPECT_LT(glm::length(d.obj("Opp").position() - glm::vec3(50, 0, -95)), 0.3f) << "waits for canControl";
  v.canControl = true;
  LapCounter laps;
  float maxSpeed = 0.0f, minBendSpeed = 1e9f;
  for (int step = 0; step < 100 * 50; ++step) {
    d.steps(1);
    laps.see(ai.currentWaypoint);
    // Checked on every step, so a quad that hangs for a while and then frees itself still fails
    // the test.
    ASSERT_LT(ai.stuckSeconds(), 2.0f) << "at step " << step;
    maxSpeed = std::max(maxSpeed, v.speedKmh());
    const glm::vec3 p = d.obj("Opp").position();
    // Beyond 130 m is the outer 20 m of either bend, which reaches 150. The first 10 s are skipped
    // so that the slow start cannot pass for braking.
    if (std::abs(p.z) > 130.0f && step > 500) minBendSpeed = std::min(minBendSpeed, v.speedKmh());
    // Keeps to the route: never far from the oval's line.
    const float offLine = std::abs(p.z) <= 100.0f ? std::abs(std::abs(p.x) - 50.0f)
                                                   : std::abs(glm::length(glm::vec2(p.x, std::abs(p.z) - 100.0f)) - 50.0f);
    // On a straight the error is the distance from |x| = 50, in a bend the distance from the
    // circle around (0, 100) or its mirror. At (30, 140) the radius is length(30, 40) = 50, so the
    // error is 0.
    ASSERT_LT(offLine, 8.0f) << "at step " << step;
  }
  // The line is 2 * 200 m plus a full circle of radius 50 m. Two laps in these 100 s need a mean
  // of about 51 km/h.
  EXPECT_GE(laps.laps, 2) << "a lap of 714 m in well under 50 s";
  EXPECT_EQ(ai.recoveries(), 0);
  EXPECT_GT(maxSpeed, 75.0f) << "fast on the straights";
  // minBendSpeed starts at 1e9, so this also fails if no bend was ever reached.
  EXPECT_LT(minBendSpeed, maxSpeed - 3.0f) << "slower through the bends";
}

// The speed a bend allows follows the driver's skill as it changes during a race (the pace
// keeper changes it): a driver made timid takes the next bends slower.
TEST(AiDriver, TakesBendsSlowerOnceItsSkillDrops) {
  DrivingScene d([](Scene& s) {
    test::addFlatGround(s);
    addOval(s);
    addAiQuad(s, "Opp", {50, 0, -95}, 1);
  });
  auto& ai = *d.obj("Opp").get<AiDriver>();
  d.quad("Opp").canControl = true;
  // Slowest through the far bend (z > 130), on each of two laps.
  auto slowestInFarBend = [&] {
    float slowest = 1e9f;
    bool seen = false;
    for (int step = 0; step < 60 * 50 && !(seen && d.obj("Opp").position().z < 0.0f); ++step) {
      d.steps(1);
      if (d.obj("Opp").position().z > 130.0f) {
        seen = true;
        slowest = std::min(slowest, d.quad("Opp").speedKmh());
      }
    }
    return slowest;
  };
  const float bold = slowestInFarBend();
  ai.skill = 0.5f;
  const float timid = slowestInFarBend();
  EXPECT_LT(timid, bold * 0.85f) << bold << " then " << timid;
}

TEST(AiDriver, FourQuadsSideBySideAllLap) {
  DrivingScene d([](Scene& s) {
    test::addFlatGround(s);
    addOval(s);
    for (int k = 0; k < 4; ++k)
      addAiQuad(s, "Opp" + std::to_string(k + 1), {46.0f + 2.8f * (k % 2), 0, -95.0f - 5.0f * (k / 2)}, k + 1);
  });
  // Released at once, without a settling time, so the four start in a tight two by two grid, 2.8 m
  // apart across and 5 m along.
  for (int k = 1; k <= 4; ++k) d.quad("Opp" + std::to_string(k)).canControl = true;
  std::array<LapCounter, 4> laps;
  for (int step = 0; step < 90 * 50; ++step) {
    d.steps(1);
    for (int k = 0; k < 4; ++k) laps[k].see(d.obj("Opp" + std::to_string(k + 1)).get<AiDriver>()->currentWaypoint);
  }
  for (int k = 0; k < 4; ++k) {
    auto& ai = *d.obj("Opp" + std::to_string(k + 1)).get<AiDriver>();
    EXPECT_GE(laps[k].laps, 1) << k;
    // One recovery is tolerated in the pack, where the lone quad above must manage with none.
    EXPECT_LE(ai.recoveries(), 1) << k;
  }
}

TEST(AiDriver, HidesCoinsItLeavesAndRecoversWhenUpsideDown) {
  DrivingScene d([](Scene& s) {
    test::addFlatGround(s);
    addOval(s);
    addAiQuad(s, "Opp", {50, 0, -95}, 1);
    auto& coin = s.create("Coin");
    coin.tag = "coin";
    // Straight ahead of the quad, 25 m from its start, with the sign 20 m further on. Both are
    // triggers of the same size, and the sign has no coin tag.
    coin.localPosition = {50, 0.6f, -70};
    auto& c = coin.add<SphereCollider>();
    c.isTrigger = true;
    c.radius = 1.5f;
    auto& other = s.create("Sign");
    other.localPosition = {50, 0.6f, -50};
    auto& t = other.add<SphereCollider>();
    t.isTrigger = true;
    t.radius = 1.5f;
  });
  d.quad("Opp").canControl = true;
  d.seconds(5.0f);
  EXPECT_FALSE(d.obj("Coin").activeSelf());
  EXPECT_TRUE(d.obj("Sign").activeSelf()) << "only coins";

  auto& ai = *d.obj("Opp").get<AiDriver>();
  // Half a turn about Z points the quad's up axis at the ground. It is dropped from 1.5 m onto the
  // opposite straight, with the driver still in control.
  d.quad("Opp").teleport({-50, 1.5f, 0}, glm::angleAxis(3.14159265f, glm::vec3(0, 0, 1)));
  d.seconds(4.0f);
  EXPECT_EQ(ai.recoveries(), 1);
  EXPECT_GT(d.obj("Opp").up().y, 0.9f);
}

}  // namespace
}  // namespace dr

// Skid marks: only a segment actually laid is told to the manager's listener; the ring never
// grows.
#include <gtest/gtest.h>

#include "vehicle/skidmark_manager.h"
#include "vehicle/vehicle_events.h"
#include "vehicle_scene.h"

namespace dr {
namespace {

using test::DrivingScene;

class SegmentLog : public SkidSegmentListener {
public:
  int heard = 0;
  void skidSegmentAdded(SkidmarkManager&) override { ++heard; }
};

class Skids : public ::testing::Test {
protected:
  Skids() : d([](Scene&) {}) { log = &mgr().object().add<SegmentLog>(); }
  SkidmarkManager& mgr() { return SkidmarkManager::of(d.scene()); }
  DrivingScene d;
  SegmentLog* log = nullptr;
};

TEST_F(Skids, OneManagerPerScene) {
  SkidmarkManager& a = mgr();
  EXPECT_EQ(&a, &mgr());
  EXPECT_EQ(a.object().name(), "SkidmarkManager");
  EXPECT_EQ(a.written(), 0u);
}

TEST_F(Skids, RejectedPointsChangeNothing) {
  const glm::vec3 up(0, 1, 0);
  int last = mgr().addSkidMark({0, 0, 0}, up, 0.5f, -1);  // a wheel's first mark: no segment yet
  EXPECT_GE(last, 0);
  EXPECT_EQ(log->heard, 0);

  struct Case {
    glm::vec3 point;
    float intensity;
    bool lays;
  };
  const Case cases[] = {
      {{0.1f, 0, 0}, 0.5f, false},                                   // closer than the minimum distance
      {{SkidmarkManager::kMinDistanceM * 0.99f, 0, 0}, 0.5f, false},  // just short
      {{1.0f, 0, 0}, -0.1f, false},                                  // negative intensity
      {{1.0f, 0, 0}, 0.0f, true},
      {{1.1f, 0, 0}, 0.9f, false},
      {{2.0f, 0, 0}, 0.9f, true},
  };
  int expected = 0;
  for (const Case& c : cases) {
    const int next = mgr().addSkidMark(c.point, up, c.intensity, last);
    if (c.lays) {
      ++expected;
      EXPECT_NE(next, last);
      last = next;
    } else {
      EXPECT_EQ(next, last);
    }
    EXPECT_EQ(log->heard, expected);
    EXPECT_EQ(mgr().segmentCount(), static_cast<std::size_t>(expected));
  }
  EXPECT_EQ(mgr().segment(1).from, glm::vec3(1, 0, 0));
  EXPECT_EQ(mgr().segment(1).to, glm::vec3(2, 0, 0));
}

TEST_F(Skids, EveryVehiclesSegmentsCountAndTheRingStaysBounded) {
  const glm::vec3 up(0, 1, 0);
  int wheelA = -1, wheelB = -1;
  const int laps = static_cast<int>(SkidmarkManager::kMaxSegments) + 500;
  const float stepM = SkidmarkManager::kMinDistanceM * 2.0f;
  for (int k = 0; k <= laps; ++k) {
    wheelA = mgr().addSkidMark({stepM * k, 0, 0}, up, 0.5f, wheelA);
    wheelB = mgr().addSkidMark({stepM * k, 0, 5}, up, 0.5f, wheelB);
  }
  EXPECT_EQ(log->heard, 2 * laps);
  EXPECT_EQ(mgr().segmentCount(), SkidmarkManager::kMaxSegments);
  const SkidSegment& newest = mgr().segment(SkidmarkManager::kMaxSegments - 1);
  EXPECT_EQ(newest.to, glm::vec3(stepM * laps, 0, 5));
  // The drawer tops its copy up by slot: the n-th segment written is in slot n.
  EXPECT_EQ(mgr().written(), static_cast<std::size_t>(2 * laps));
  EXPECT_EQ(&mgr().slot(mgr().written() - 1), &newest);
  EXPECT_EQ(&mgr().slot(mgr().written()), &mgr().segment(0));
}

// Marks (and so the drift score) come from real slides only: driving straight, pulling away at
// full throttle and taking a bend well within the grip lay none; a handbrake turn lays a trail.
TEST(SkidsDriving, OnlyARealSlideLaysMarks) {
  struct Case {
    const char* what;
    VehicleControls drive;  // after pulling away: 4 s at full throttle straight ahead
    float forS;
    bool marks;
  };
  const Case cases[] = {
      {"on straight to top speed", {1.0f, 0.0f, 0.0f, 0.0f, kBoostResting}, 5.0f, false},
      {"a gentle curve", {0.6f, 0.0f, 0.25f, 0.0f, kBoostResting}, 4.0f, false},
      {"a wide curve the other way", {0.8f, 0.0f, -0.15f, 0.0f, kBoostResting}, 4.0f, false},
      {"a handbrake turn", {0.6f, 0.0f, 1.0f, 1.0f, kBoostResting}, 1.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrivingScene d([](Scene& s) {
      test::addFlatGround(s);
      test::addQuad(s, "Quad", {0, 0, -300}).canControl = true;
    });
    auto& v = d.quad("Quad");
    auto& mgr = SkidmarkManager::of(d.scene());
    v.controls.throttle = 1.0f;
    d.seconds(4.0f);
    ASSERT_EQ(mgr.written(), 0u) << "pulling away";
    v.controls = c.drive;
    d.seconds(c.forS);
    if (c.marks)
      EXPECT_GT(mgr.written(), 5u);
    else
      EXPECT_EQ(mgr.written(), 0u);
  }
}

}  // namespace
}  // namespace dr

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
  for (int k = 0; k <= laps; ++k) {
    wheelA = mgr().addSkidMark({0.5f * k, 0, 0}, up, 0.5f, wheelA);
    wheelB = mgr().addSkidMark({0.5f * k, 0, 5}, up, 0.5f, wheelB);
  }
  EXPECT_EQ(log->heard, 2 * laps);
  EXPECT_EQ(mgr().segmentCount(), SkidmarkManager::kMaxSegments);
  const SkidSegment& newest = mgr().segment(SkidmarkManager::kMaxSegments - 1);
  EXPECT_EQ(newest.to, glm::vec3(0.5f * laps, 0, 5));
  // The drawer tops its copy up by slot: the n-th segment written is in slot n.
  EXPECT_EQ(mgr().written(), static_cast<std::size_t>(2 * laps));
  EXPECT_EQ(&mgr().slot(mgr().written() - 1), &newest);
  EXPECT_EQ(&mgr().slot(mgr().written()), &mgr().segment(0));
}

TEST(SkidsDriving, AHandbrakeTurnLaysMarksAndStraightDrivingDoesNot) {
  DrivingScene d([](Scene& s) {
    test::addFlatGround(s);
    test::addQuad(s, "Quad", {0, 0, -300}).canControl = true;
  });
  auto& v = d.quad("Quad");
  v.controls.throttle = 0.6f;
  d.seconds(5.0f);
  auto& mgr = SkidmarkManager::of(d.scene());
  EXPECT_EQ(mgr.written(), 0u) << "no marks driving straight";
  v.controls.steer = 1.0f;
  v.controls.handbrake = 1.0f;
  d.seconds(1.5f);
  EXPECT_GT(mgr.written(), 5u);
}

}  // namespace
}  // namespace dr

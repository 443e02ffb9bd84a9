// The chase camera: sits behind its vehicle, swings to its front and looks back while B is held
// or bpress is set, and swings back afterwards; its field of view eases to the target.
#include <gtest/gtest.h>

#include "engine/render.h"
#include "vehicle/chase_camera.h"
#include "vehicle_scene.h"

namespace dr {
namespace {

using test::DrivingScene;

class ChaseCameraTest : public ::testing::Test {
protected:
  ChaseCameraTest()
      : d([](Scene& s) {
          auto& quad = s.create("Quad");
          quad.localPosition = {10, 0, 20};
          quad.localRotation = glm::angleAxis(0.7f, glm::vec3(0, 1, 0));
          auto& cam = s.create("MainCamera");
          cam.add<Camera>();
          cam.add<ChaseCamera>().target = &quad;
        }) {}
  ChaseCamera& chase() { return *d.obj("MainCamera").get<ChaseCamera>(); }
  // Where the camera stands along the vehicle's forward axis (negative: behind it), and whether
  // it looks at the vehicle.
  float alongVehicle() {
    return glm::dot(d.obj("MainCamera").position() - d.obj("Quad").position(), d.obj("Quad").forward());
  }
  bool facesVehicle() {
    glm::vec3 toVehicle = glm::normalize(d.obj("Quad").position() - d.obj("MainCamera").position());
    return glm::dot(d.obj("MainCamera").forward(), toVehicle) > 0.9f;
  }
  DrivingScene d;
};

TEST_F(ChaseCameraTest, LooksBackWhileBpressOrKeyBAndSwingsBehindAfterwards) {
  d.seconds(2.0f);
  EXPECT_LT(alongVehicle(), -0.9f * chase().distanceM) << "behind";
  EXPECT_TRUE(facesVehicle());

  for (int way = 0; way < 2; ++way) {
    if (way == 0)
      chase().MirrorStart();
    else
      d.engine.input().setHeld(Key::B, true);
    d.seconds(0.1f);
    EXPECT_LT(alongVehicle(), 0.0f) << "it swings with damping, not in one frame";
    d.seconds(2.5f);
    EXPECT_GT(alongVehicle(), 0.9f * chase().distanceM) << "in front, looking back at the vehicle";
    EXPECT_TRUE(facesVehicle());
    chase().MirrorStop();
    d.engine.input().setHeld(Key::B, false);
    d.seconds(2.5f);
    EXPECT_LT(alongVehicle(), -0.9f * chase().distanceM) << "back behind";
    EXPECT_TRUE(facesVehicle());
  }
}

TEST_F(ChaseCameraTest, FieldOfViewEasesToTargetAndADisabledCameraStays) {
  auto& cam = *d.obj("MainCamera").get<Camera>();
  chase().fieldOfViewTarget = 80.0f;
  d.seconds(0.1f);
  EXPECT_GT(cam.fieldOfView, 60.0f);
  EXPECT_LT(cam.fieldOfView, 80.0f);
  d.seconds(5.0f);
  EXPECT_NEAR(cam.fieldOfView, 80.0f, 0.5f);

  chase().enabled = false;
  const glm::vec3 at = d.obj("MainCamera").position();
  d.obj("Quad").localPosition += glm::vec3(30, 0, 0);
  d.seconds(1.0f);
  EXPECT_EQ(d.obj("MainCamera").position(), at);
}

}  // namespace
}  // namespace dr

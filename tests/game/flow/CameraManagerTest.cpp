/*
 * Drives the camera rig through pans and jumps on a stepped clock and checks where the camera
 * stands just before and just after each expected moment. The fixture starts the camera at x 0
 * with a height and depth that pans must leave alone. Callbacks add to a counter, so one that is
 * dropped or fired twice shows in the number.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "game/flow/CameraManager.h"
#include "support/WorldFixture.h"

using game::CameraManager;
using game::CameraMode;

namespace {

class CameraManagerTest : public testsupport::WorldTest {
 protected:
  CameraManager* rig = nullptr;
  engine::SceneNode* cam = nullptr;
  int calls = 0;

  void SetUp() override {
    cam = Node("CameraGame");
    cam->SetPosition({0, 4, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    rig = Node("CameraManager")->AddComponent<CameraManager>();
    rig->CameraGame = camera;
  }
  engine::Callback<> Count() {
    return [this] { ++calls; };
  }
  float X() const { return cam->Position().x; }
};

// Target and return x are both 5, so the callback is due on arrival at 1 s; the checks at 0.99 s
// and 1.01 s bracket it.
TEST_F(CameraManagerTest, PanWithoutReturnCallsBackRightAfterArriving) {
  rig->MoveCameraGameTo(5, 5, Count());
  Advance(0.99);
  EXPECT_EQ(calls, 0);
  Advance(0.02);
  EXPECT_FLOAT_EQ(X(), 5);
  EXPECT_EQ(calls, 1);
}

// Out takes 1 s, the pause 0.5 s and the way back 1 s, so the callback is due at 2.5 s: no call
// yet at 2.49 s, one at 2.51 s.
TEST_F(CameraManagerTest, PreviewPansOutPausesAndComesBack) {
  rig->MoveCameraGameTo(10, 0, Count());
  Advance(1.0);
  EXPECT_FLOAT_EQ(X(), 10);
  Advance(0.49);
  EXPECT_FLOAT_EQ(X(), 10);  // the pause before the return
  EXPECT_EQ(calls, 0);
  Advance(1.0);
  EXPECT_EQ(calls, 0);
  Advance(0.02);
  EXPECT_NEAR(X(), 0, 1e-4);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(cam->Position().y, 4);
  EXPECT_FLOAT_EQ(cam->Position().z, -10);
}

TEST_F(CameraManagerTest, ANewPanDuringThePauseDropsTheReturnAndItsCallback) {
  int second = 0;
  rig->MoveCameraGameTo(10, 0, Count());
  // 1.2 s lies inside the pause, which runs from 1.0 to 1.5 s.
  Advance(1.2);
  EXPECT_TRUE(rig->IsMoving());
  rig->MoveCameraGameWith(3, 1, [&] { ++second; });
  Advance(3);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FLOAT_EQ(X(), 3);
  EXPECT_FALSE(rig->IsMoving());
}

TEST_F(CameraManagerTest, JumpKeepsHeightAndDepthAndModesSwitchTheCamera) {
  cam->SetPosition({7, 4, -10});
  rig->SetCameraGamePositionX(0);
  EXPECT_EQ(cam->Position(), (engine::Vec3{0, 4, -10}));
  rig->SetCameraMode(CameraMode::UI);
  EXPECT_FALSE(cam->ActiveSelf());
  rig->SetCameraMode(CameraMode::Game);
  EXPECT_TRUE(cam->ActiveSelf());
}

TEST_F(CameraManagerTest, EmptyCallbackAndRigDestroyedMidPanAreHarmless) {
  rig->MoveCameraGameTo(2, 0, nullptr);
  Advance(3);
  EXPECT_NEAR(X(), 0, 1e-4);
  rig->MoveCameraGameTo(4, 0, Count());
  // At 1.1 s the return is still owed, and the 3 s after the destruction would be long enough for
  // it to finish and call back.
  Advance(1.1);
  world.Destroy(rig->Node());
  Advance(3);
  EXPECT_EQ(calls, 0);
}

}  // namespace

// The vertical framing: world heights land inside the screen band, the
// bottom on its lower edge, never closer than the content's size.
#include <gtest/gtest.h>

#include "engine/input/Pointer.h"
#include "engine/render/Camera.h"
#include "game/flow/CameraFraming.h"
#include "game/flow/CameraManager.h"
#include "support/WorldFixture.h"

namespace {

using game::FrameHeights;
using game::ScreenBand;

// Screen y (pixels, y down) of world y for a frame in a view `h` tall.
float ScreenY(game::VerticalFrame f, float worldY, float h) {
  return h / 2 - (worldY - f.y) * h / (2 * f.orthographicSize);
}

struct Case {
  float bottom, top;
  ScreenBand band;
  float view, minSize;
  float wantSize;  // 0: the span just fills the band
};

TEST(CameraFramingTest, TheSpanStandsInTheBandOnItsLowerEdge) {
  const Case cases[] = {
      {-1, 12, {720, 1760}, 1920, 9, 0},  // a tall castle zooms out to fill the band
      {-1, 6, {720, 1760}, 1920, 9, 9},   // a short one keeps the content's size
      {-1, 12, {360, 880}, 960, 9, 0},    // the same at half the pixels
      {0, 30, {0, 1920}, 1920, 5, 15},    // no HUD: the whole view
  };
  for (const Case& c : cases) {
    const game::VerticalFrame f = FrameHeights(c.bottom, c.top, c.band, c.view, c.minSize);
    EXPECT_NEAR(ScreenY(f, c.bottom, c.view), c.band.bottom, 0.01f);
    EXPECT_GE(ScreenY(f, c.top, c.view), c.band.top - 0.01f);
    if (c.wantSize > 0)
      EXPECT_NEAR(f.orthographicSize, c.wantSize, 1e-4f);
    else
      EXPECT_NEAR(ScreenY(f, c.top, c.view), c.band.top, 0.01f);
  }
}

// A band thinner than a pixel, or outside the view, falls back to the view.
TEST(CameraFramingTest, ADegenerateBandIsTheWholeView) {
  for (ScreenBand band : {ScreenBand{500, 500}, ScreenBand{3000, 4000}}) {
    const game::VerticalFrame f = FrameHeights(0, 20, band, 1000, 4);
    EXPECT_NEAR(f.orthographicSize, 10, 1e-4f);
    EXPECT_NEAR(ScreenY(f, 0, 1000), 1000, 0.01f);
  }
}

// The rig keeps the camera's x, and its children (the sky) grow with the
// size so they still fill the view; framing twice starts from content again.
class CameraRigFramingTest : public testsupport::WorldTest {};

TEST_F(CameraRigFramingTest, TheRigKeepsXAndGrowsTheSkyWithTheSize) {
  engine::Pointer().SetScreenSize({540, 960});
  engine::SceneNode* cam = Node("CameraGame");
  cam->SetPosition({7, 4, -10});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->orthographicSize = 5;
  engine::SceneNode* sky = Node("Sky", cam);
  sky->SetLocalPosition({0, 2, 60});
  auto* rig = Node("CameraManager")->AddComponent<game::CameraManager>();
  rig->CameraGame = camera;
  rig->marginBottom = rig->marginTop = 0;
  rig->FrameHeights(0, 20);  // no screens: the whole view
  EXPECT_NEAR(camera->orthographicSize, 10, 1e-4f);
  EXPECT_NEAR(cam->Position().x, 7, 1e-5f);
  EXPECT_NEAR(cam->Position().y, 10, 1e-4f);
  EXPECT_NEAR(sky->LocalPosition().y, 4, 1e-4f);
  EXPECT_NEAR(sky->LocalScale().x, 2, 1e-4f);
  EXPECT_NEAR(sky->LocalPosition().z, 60, 1e-4f);
  rig->FrameHeights(0, 4);  // a short castle: the content's own size again
  EXPECT_NEAR(camera->orthographicSize, 5, 1e-4f);
  EXPECT_NEAR(sky->LocalScale().x, 1, 1e-4f);
  EXPECT_NEAR(sky->LocalPosition().y, 2, 1e-4f);
}

}  // namespace

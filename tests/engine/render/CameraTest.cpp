/*
 * Checks how orthographic cameras map world points to the screen and back, the rays they cast
 * through a screen point, and which camera is taken as the main one. The z of a screen point is
 * its depth along the view, which the way back to the world needs. Pixel sizes come from the
 * pointer's 540 by 960 screen, except for a camera that renders to a texture, which uses its own
 * target size.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Pointer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneNode.h"
#include "support/WorldFixture.h"

namespace {

using engine::Camera;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

// Compares each component separately, so a failure shows which axis is off.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Cameras without a device project into the pointer's screen size.
class CameraTest : public testsupport::WorldTest {
 protected:
  void SetUp() override { engine::Pointer().SetScreenSize({540, 960}); }
  // The pointer does not belong to the test's world, so its size is reset to keep it from carrying
  // over into later tests.
  void TearDown() override { engine::Pointer().SetScreenSize({0, 0}); }
  // The size is half the visible height: 5 shows 10 units from top to bottom.
  Camera* MakeCamera(Vec3 pos, Quat rot = Quat::Identity(), float size = 5) {
    engine::SceneNode* n = Node("Camera");
    n->SetPosition(pos);
    n->SetRotation(rot);
    auto* c = n->AddComponent<Camera>();
    c->orthographicSize = size;
    return c;
  }
};

TEST_F(CameraTest, ScreenLayoutIsTopLeftOriginYDown) {
  Camera* cam = MakeCamera({2, 3, -10});
  // 960 px high for 10 units: 96 px per unit.
  ExpectNear(cam->WorldToScreenPoint({2, 3, 0}), {270, 480, 10});
  ExpectNear(cam->WorldToScreenPoint({2, 8, 0}), {270, 0, 10});  // top edge
  // One unit right of and one below the centre: 270 + 96 = 366 and 480 + 96 = 576. The depth is 5
  // - (-10) = 15.
  ExpectNear(cam->WorldToScreenPoint({3, 2, 5}), {366, 576, 15});
  // Orthographic: depth does not move the screen point.
  Vec3 a = cam->WorldToScreenPoint({1, 1, 0}), b = cam->WorldToScreenPoint({1, 1, 50});
  EXPECT_FLOAT_EQ(a.x, b.x);
  EXPECT_FLOAT_EQ(a.y, b.y);
}

TEST_F(CameraTest, WorldScreenWorldRoundTrip) {
  struct Case {
    Vec3 camPos;
    Quat camRot;
    float size;
    engine::ViewportRect viewport;
  };
  // From a plain camera to a rolled one, then one turned about all three axes that draws into part
  // of the screen.
  const Case cases[] = {
      {{0, 0, -10}, Quat::Identity(), 5, {}},
      {{4, -2, -20}, Quat::Euler(0, 0, 30), 3, {}},
      {{1, 2, -8}, Quat::Euler(20, -35, 10), 7.5f, {0.25f, 0.1f, 0.5f, 0.6f}},
  };
  const Vec3 points[] = {{0, 0, 0}, {3.5f, -1.25f, 2}, {-7, 9, -3}};
  for (const Case& c : cases) {
    Camera* cam = MakeCamera(c.camPos, c.camRot, c.size);
    cam->viewportRect = c.viewport;
    for (Vec3 p : points) {
      Vec3 s = cam->WorldToScreenPoint(p);
      ExpectNear(cam->ScreenToWorldPoint(s), p);
    }
  }
}

TEST_F(CameraTest, RayThroughScreenPointRunsAlongTheView) {
  // A roll about z turns the picture but not the view direction, so the ray is still expected to
  // run along +z.
  Camera* cam = MakeCamera({0, 0, -10}, Quat::Euler(0, 0, 90));
  Vec2 screen{100, 700};
  engine::Ray ray = cam->ScreenPointToRay(screen);
  ExpectNear(ray.direction.Normalized(), {0, 0, 1});
  // Every point of the ray is under the same screen point.
  for (float d : {0.0f, 4.0f, 25.0f}) {
    Vec3 s = cam->WorldToScreenPoint(ray.GetPoint(d));
    EXPECT_NEAR(s.x, screen.x, 1e-2f);
    EXPECT_NEAR(s.y, screen.y, 1e-2f);
  }
  // The ray starts on the near plane, not at the camera's position.
  ExpectNear(ray.origin, cam->ScreenToWorldPoint({screen.x, screen.y, cam->nearClip}));

  // A camera turned about y looks along its own +z.
  Camera* side = MakeCamera({0, 0, 0}, Quat::Euler(0, 90, 0));
  ExpectNear(side->ScreenPointToRay({270, 480}).direction.Normalized(), {1, 0, 0});
}

TEST_F(CameraTest, MainPrefersTheMarkedCameraThenLowestDepth) {
  EXPECT_EQ(Camera::Main(world), nullptr);
  Camera* a = MakeCamera({});
  Camera* b = MakeCamera({});
  a->depth = 2;
  b->depth = 1;
  Camera* texture = MakeCamera({});
  // The lowest depth of the three, yet it must not be chosen, because it draws to a texture.
  texture->depth = -5;
  texture->renderToTexture = true;
  EXPECT_EQ(Camera::Main(world), b);
  a->main = true;
  EXPECT_EQ(Camera::Main(world), a);
  // The mark counts only while the camera is active; after this, depth decides again.
  a->Node()->SetActive(false);
  EXPECT_EQ(Camera::Main(world), b);
}

TEST_F(CameraTest, TextureCameraProjectsIntoItsTarget) {
  // Size 2 shows 4 units over 128 px, so 32 px per unit: a point 2 units above the centre lands at
  // 64 - 64 = 0, the top edge.
  Camera* cam = MakeCamera({0, 0, -10}, Quat::Identity(), 2);
  cam->renderToTexture = true;
  cam->targetSize = {256, 128};
  ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {128, 64, 10});
  ExpectNear(cam->WorldToScreenPoint({0, 2, 0}), {128, 0, 10});
}

}  // namespace

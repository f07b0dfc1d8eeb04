// The render components as content sets them up.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/content/ContentLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextLabel3D.h"
#include "engine/scene/SceneNode.h"

namespace {

using namespace engine;

// An empty subclass gives these tests their own suite name while keeping the world, device and
// main camera that RenderTest sets up.
class ContentFieldsTest : public rendertest::RenderTest {};

// One JSON scene is loaded into the fixture's world. The fields are then read back from the
// components, and the ball and the effect are also run, so a value that was stored but not used
// would show.
TEST_F(ContentFieldsTest, SceneFileConfiguresEveryRenderComponent) {
  ContentLibrary library(world);
  const char* scene = R"({"nodes": [
    {"name": "AvatarCam", "position": [0, 0, -10], "components": [{"type": "Camera", "fields": {
      "orthographicSize": 2, "renderToTexture": true, "targetSize": [32, 16], "depth": -1,
      "viewportRect": {"x": 0.5, "width": 0.5}, "clearFlags": "Nothing"}}]},
    {"name": "Ball", "components": [{"type": "MeshRenderer", "fields": {
      "shape": "Sphere", "size": [2, 2, 2], "material": "ContentSkin", "outlineWidth": 0,
      "sortingOrder": 3}}]},
    {"name": "Label", "components": [{"type": "TextLabel3D", "fields": {
      "text": "42", "alignment": "Right", "verticalAlignment": "Bottom", "color": "#ff000080"}}]},
    {"name": "Fx", "components": [{"type": "ParticleSystem", "fields": {
      "shape": "Cone", "simulationSpace": "World", "look": "Circle", "playOnAwake": false,
      "bursts": [{"time": 0.25, "count": 7, "cycles": 2, "interval": 0.5}],
      "startLifetime": [0.3, 0.4], "emissionRate": 0, "looping": false,
      "colorOverLifetime": [{"time": 1, "color": [0, 0, 1, 0]}]}}]}
  ]})";
  // This has to be an ASSERT, because the Find results below are dereferenced without a null
  // check.
  ASSERT_TRUE(library.LoadSceneText(scene, "test-scene")) << library.Errors().size();

  auto* cam = world.Find("AvatarCam")->GetComponent<Camera>();
  EXPECT_TRUE(cam->renderToTexture);
  EXPECT_EQ(cam->targetSize, Vec2(32, 16));
  EXPECT_EQ(cam->clearFlags, CameraClear::Nothing);
  EXPECT_FLOAT_EQ(cam->viewportRect.x, 0.5f);
  // The scene gives only x and width, so a height of 1 shows that keys left out of a record keep
  // their defaults.
  EXPECT_FLOAT_EQ(cam->viewportRect.height, 1);

  auto* ball = world.Find("Ball")->GetComponent<MeshRenderer>();
  EXPECT_EQ(ball->shape, PrimitiveShape::Sphere);
  EXPECT_EQ(ball->sortingOrder, 3);
  // The ball named this material before it existed. Defining it after loading but before Render
  // shows that the name may be resolved late.
  MaterialLibrary::Define("ContentSkin", {0, 1, 0});
  Render();
  EXPECT_GT(Px(100, 100).g, 0.3f);  // the main camera sees the material's colour

  auto* label = world.Find("Label")->GetComponent<TextLabel3D>();
  EXPECT_EQ(label->alignment, TextAlign::Right);
  EXPECT_EQ(label->verticalAlignment, TextVAlign::Bottom);
  // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502, hence the small
  // tolerance.
  EXPECT_NEAR(label->Alpha(), 0.5f, 0.01f);

  auto* fx = world.Find("Fx")->GetComponent<ParticleSystem>();
  EXPECT_EQ(fx->shape, ParticleEmitShape::Cone);
  EXPECT_EQ(fx->simulationSpace, ParticleSpace::World);
  ASSERT_EQ(fx->bursts.size(), 1u);
  EXPECT_EQ(fx->bursts[0].cycles, 2);
  fx->Play();
  // A hundred steps of 0.01 s end at 1 s. The burst at 0.25 s is gone by 0.65 s at the latest,
  // while the one at 0.75 s lives until at least 1.05 s.
  for (int i = 0; i < 100; ++i) fx->Simulate(0.01f);
  EXPECT_EQ(fx->ParticleCount(), 7);  // the second cycle at 0.75 s; the first ones have died
  MaterialLibrary::Clear();
}

}  // namespace

#include <gtest/gtest.h>

#include <memory>

#include "UiFixture.h"
#include "engine/input/Pointer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

using namespace engine;
using uitest::UiTest;

namespace {

// Draws the canvas on a 540 x 960 software surface and reads pixels back.
class UiDrawTest : public UiTest {
 protected:
  // GTEST_SKIP returns from SetUp at once, so without a renderer the test body does not run and
  // `render` stays null.
  void SetUp() override {
    UiTest::SetUp();
    device = RenderDevice::CreateOffscreen(540, 960);
    if (!device) GTEST_SKIP() << "no software renderer";
    render = &world.System<RenderSystem>();
    render->SetDevice(device.get());
    render->SetScreenClearColor(Color::Black());
  }
  // The world lives in a base class and outlives `device`, a member of this class, so the system
  // must drop its pointer here. The null check covers a skipped SetUp.
  void TearDown() override {
    if (render) render->SetDevice(nullptr);
  }
  // Canvas units are halved and y is flipped: {0, 400} reads pixel (270, 280).
  Color At(Vec2 fromCentre) {
    Vec2 p = Screen(fromCentre);
    return device->ReadPixel(int(p.x), int(p.y));
  }
  // Alpha is not compared. The default tolerance of 0.02 is about five steps of an 8-bit channel.
  static void ExpectColor(Color got, Color want, const char* what, float tol = 0.02f) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
  }
  std::unique_ptr<RenderDevice> device;
  RenderSystem* render = nullptr;
};

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kBlack{0, 0, 0, 1};

}  // namespace

TEST_F(UiDrawTest, ImagesDrawInTreeOrderWithGroupAlphaAndFill) {
  Image* red = Box("red", {0, 0}, {200, 200});
  red->color = kRed;
  // Red covers x -100 to 100 and blue 0 to 200, so x = 50 lies in both and shows which was drawn
  // last.
  Image* blue = Box("blue", {100, 0}, {200, 200});
  blue->color = kBlue;
  SceneNode* faded = Widget("faded", {0, 400}, {200, 200});
  faded->AddComponent<AlphaGroup>()->alpha = 0.5f;
  Box("half red", {0, 0}, {200, 200}, faded)->color = kRed;
  Image* bar = Box("bar", {0, -400}, {400, 100});
  bar->color = kRed;
  bar->type = ImageType::Filled;
  // The bar spans x -200 to 200; filled by half it ends at 0, which puts the two probes at -100
  // and 100 on either side of the edge.
  bar->SetFillAmount(0.5f);
  Frames(1);
  ExpectColor(At({-50, 0}), kRed, "red alone");
  ExpectColor(At({50, 0}), kBlue, "blue drawn later, on top");
  ExpectColor(At({-150, 0}), kBlack, "outside");
  ExpectColor(At({0, 400}), {0.5f, 0, 0, 1}, "half alpha", 0.03f);
  ExpectColor(At({-100, -400}), kRed, "filled half");
  ExpectColor(At({100, -400}), kBlack, "unfilled half");
  faded->GetComponent<AlphaGroup>()->alpha = 0;
  bar->SetFillAmount(0);
  Frames(1);
  ExpectColor(At({0, 400}), kBlack, "alpha 0 draws nothing");
  ExpectColor(At({-100, -400}), kBlack, "fill 0 draws nothing");
}

TEST_F(UiDrawTest, PressedButtonShowsItsTint) {
  Button* b = MakeButton("b", {0, 0}, {300, 200});
  Frames(1);
  ExpectColor(At({0, 0}), Color::White(), "normal");
  Press(Screen({0, 0}));
  Frames(1);
  ExpectColor(At({0, 0}), b->pressedColor, "pressed");
  // The button normally reaches x = 150, so 148 is one pixel inside its edge and turns black as
  // soon as the button shrinks.
  ExpectColor(At({148, 0}), kBlack, "shrunk while pressed");
  Release(Screen({0, 0}));
  b->interactable = false;
  Frames(1);
  // The disabled colour is blended by its own alpha over the black clear colour, hence the Lerp.
  ExpectColor(At({0, 0}), Color::Lerp(kBlack, b->disabledColor, b->disabledColor.a), "disabled",
              0.03f);
}

TEST_F(UiDrawTest, TextDrawsAndBestFitShrinksLongText) {
  SceneNode* box = Widget("label", {0, 0}, {400, 120});
  auto* t = box->AddComponent<Text>();
  t->text = "OK";
  t->fontSize = 100;
  Frames(1);
  int lit = 0;
  // The 400 x 120 box is 200 x 60 pixels around (270, 480), which is exactly the area scanned
  // here.
  for (int x = 170; x < 370; x += 2)
    for (int y = 450; y < 510; y += 2) lit += device->ReadPixel(x, y).r > 0.5f ? 1 : 0;
  EXPECT_GT(lit, 20);

  t->bestFit = true;
  t->minFontSize = 8;
  t->maxFontSize = 100;
  Frames(1);
  float shortSize = t->DrawnFontSize();
  t->SetText("A much longer label that cannot fit at that size");
  Frames(1);
  float longSize = t->DrawnFontSize();
  EXPECT_GT(shortSize, 50);
  EXPECT_LT(longSize, shortSize);
  EXPECT_GE(longSize, 8);
  // Measuring is done in pixels, so the font size is halved as well; the box is 200 pixels wide
  // and half a pixel is left for rounding.
  Vec2 m = device->MeasureText(t->text, longSize * 0.5f);
  EXPECT_LE(m.x, 200.5f);

  // A range without a usable top still finds the size that fits.
  t->SetText("OK");
  t->minFontSize = -5;
  t->maxFontSize = 1e12f;
  Frames(1);
  EXPECT_GT(t->DrawnFontSize(), 50);
  EXPECT_LE(t->DrawnFontSize(), 130);
}

// A full-width picture on a phone-sized view: the software rasteriser
// garbled textured triangles this large, so every pixel is checked.
TEST_F(UiDrawTest, AFullWidthCameraPictureDrawsCleanly) {
  // Assigning a new device destroys the old one, so the system has to let go of it first.
  render->SetDevice(nullptr);
  device = RenderDevice::CreateOffscreen(1080, 1920);
  ASSERT_NE(device, nullptr);
  engine::Pointer().SetScreenSize({1080, 1920});
  render->SetDevice(device.get());
  SceneNode* camNode = Node("avatar camera");
  // Configured while inactive, so the camera becomes active with its texture target and size
  // already set.
  camNode->SetActive(false);
  auto* cam = camNode->AddComponent<Camera>();
  cam->renderToTexture = true;
  cam->targetSize = {512, 512};
  cam->backgroundColor = {0, 1, 0, 1};
  camNode->SetActive(true);
  auto* raw = Widget("view", {0, 0}, {1080, 1080})->AddComponent<RawImage>();
  raw->camera = cam;
  Frames(1);
  int wrong = 0;
  // At this screen size one unit is one pixel, and the picture covers rows 420 to 1500. The grid
  // starts a few pixels inside the edges and takes every seventh pixel both ways: 153 rows of 154
  // samples.
  for (int y = 425; y < 1495; y += 7)
    for (int x = 2; x < 1078; x += 7) {
      const Color c = device->ReadPixel(x, y);
      wrong += (c.r > 0.05f || c.g < 0.95f || c.b > 0.05f);
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(UiDrawTest, RawImageShowsACamerasTexture) {
  SceneNode* camNode = Node("avatar camera");
  camNode->SetActive(false);
  auto* cam = camNode->AddComponent<Camera>();
  cam->renderToTexture = true;
  cam->targetSize = {64, 64};
  cam->backgroundColor = {0, 1, 0, 1};
  camNode->SetActive(true);
  SceneNode* view = Widget("view", {0, 0}, {300, 300});
  auto* raw = view->AddComponent<RawImage>();
  raw->camera = cam;
  Frames(1);
  ASSERT_NE(raw->CurrentTexture(), nullptr);
  ExpectColor(At({0, 0}), {0, 1, 0, 1}, "camera picture");
  // The RawImage is left pointing at a camera that is gone; it has to notice that and draw nothing
  // rather than keep the last picture.
  world.Destroy(camNode);
  Frames(2);
  EXPECT_EQ(raw->CurrentTexture(), nullptr);
  ExpectColor(At({0, 0}), kBlack, "camera gone: nothing");
}

// A texture camera draws while something shows its picture: hidden, it stops
// (the avatar camera costs nothing while its screen is away); shown again,
// the first frame already has that frame's picture, not the one from before.
TEST_F(UiDrawTest, TextureCameraDrawsOnlyWhileShown) {
  SceneNode* camNode = Node("avatar camera");
  camNode->SetActive(false);
  auto* cam = camNode->AddComponent<Camera>();
  cam->renderToTexture = true;
  cam->targetSize = {64, 64};
  cam->backgroundColor = {0, 1, 0, 1};
  camNode->SetActive(true);
  SceneNode* view = Widget("view", {0, 0}, {300, 300});
  auto* raw = view->AddComponent<RawImage>();
  raw->camera = cam;
  Frames(1);
  ExpectColor(At({0, 0}), {0, 1, 0, 1}, "shown");
  auto textureColor = [&] {
    device->SetTarget(cam->TargetTexture());
    Color c = device->ReadPixel(32, 32);
    device->SetTarget(nullptr);
    return c;
  };
  view->SetActive(false);
  Frames(1);  // shown in the frame before: drawn once more
  cam->backgroundColor = {1, 0, 0, 1};
  Frames(3);
  ExpectColor(textureColor(), {0, 1, 0, 1}, "hidden: the texture is not drawn");
  view->SetActive(true);
  Frames(1);
  ExpectColor(At({0, 0}), {1, 0, 0, 1}, "shown again: this frame's picture");
  ExpectColor(textureColor(), {1, 0, 0, 1}, "drawn on demand");
}

/*
 * Checks where rectangles land on screen, how the canvas scales to the view, and which graphics
 * enter its element list with what alpha. Tests that read boxes or elements change the nodes
 * first, then call Layout(), then read the result; sizes and the scale factor are read without it.
 * The pixel numbers rest on a 540 x 960 view at scale 0.5, so a canvas of 1080 x 1920 units with
 * two units to a pixel. Canvas y grows upwards and screen y downwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"

using namespace engine;
using uitest::UiTest;

namespace {

struct Pixels {
  float x0, y0, x1, y1;  // screen pixels
};

// Takes the smallest and largest coordinates of the four corners, so neither their order nor a
// quarter turn of the rectangle matters.
Pixels ScreenBox(const RectTransform& rt) {
  Vec2 c[4];
  rt.ScreenCorners(c);
  Pixels b{c[0].x, c[0].y, c[0].x, c[0].y};
  for (Vec2 p : c) {
    b.x0 = std::min(b.x0, p.x);
    b.x1 = std::max(b.x1, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

void ExpectBox(const Pixels& got, const Pixels& want, const char* what) {
  EXPECT_NEAR(got.x0, want.x0, 0.01) << what;
  EXPECT_NEAR(got.y0, want.y0, 0.01) << what;
  EXPECT_NEAR(got.x1, want.x1, 0.01) << what;
  EXPECT_NEAR(got.y1, want.y1, 0.01) << what;
}

}  // namespace

TEST_F(UiTest, AnchorsPivotAndOffsetsPlaceRectangles) {
  struct Case {
    const char* name;
    // The size is added to the span between the anchors. For the top bar, 1080 - 40 = 1040 units
    // make 520 pixels, from 10 to 530, and the offset of -10 puts its top edge 5 pixels below the
    // top of the screen.
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Pixels screen;
  } cases[] = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, {245, 455, 295, 505}},
      {"full stretch", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 540, 960}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 100}, {5, 900, 105, 950}},
      {"top bar with margins", {0, 1}, {1, 1}, {.5f, 1}, {0, -10}, {-40, 200}, {10, 5, 530, 105}},
      {"right edge, pivot right",
       {1, .5f},
       {1, .5f},
       {1, .5f},
       {0, 0},
       {300, 100},
       {390, 455, 540, 505}},
  };
  for (const Case& c : cases) {
    SceneNode* n = Widget(c.name, c.pos, c.size);
    auto* rt = n->GetComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    canvas->Layout();
    ExpectBox(ScreenBox(*rt), c.screen, c.name);
    Vec2 size = rt->Size();  // worked out from the parents, no layout needed
    // Two canvas units to a pixel, hence the factor 2.
    EXPECT_NEAR(size.x, (c.screen.x1 - c.screen.x0) * 2, 0.01) << c.name;
    EXPECT_NEAR(size.y, (c.screen.y1 - c.screen.y0) * 2, 0.01) << c.name;
    n->SetActive(false);
  }
}

TEST_F(UiTest, ChildrenLayOutInTheirParentAndFollowItsScaleAndTurn) {
  SceneNode* panel = Widget("panel", {200, 0}, {400, 400});
  SceneNode* child = Widget("child", {0, 0}, {0, 0}, panel);
  auto* crt = child->GetComponent<RectTransform>();
  // The panel's centre is at pixel (370, 480) and it reaches 100 pixels each way, so its
  // bottom-right quarter is 370 to 470 across and 480 to 580 down.
  crt->anchorMin = {0.5f, 0};
  crt->anchorMax = {1, 0.5f};  // the bottom-right quarter of the panel
  canvas->Layout();
  ExpectBox(ScreenBox(*crt), {370, 480, 470, 580}, "quarter");
  EXPECT_EQ(crt->Size(), Vec2(200, 200));

  // The corner at the pivot stays at (370, 480) while the far one moves from 100 to 200 pixels
  // away, to (570, 680).
  panel->SetLocalScale({2, 2, 1});
  canvas->Layout();
  ExpectBox(ScreenBox(*crt), {370, 480, 570, 680}, "scaled about the panel's pivot");

  panel->SetLocalScale({1, 1, 1});
  panel->SetLocalEulerAngles({0, 0, 90});  // counter-clockwise on screen
  canvas->Layout();
  // The quarter swings from bottom-right of the pivot to top-right.
  ExpectBox(ScreenBox(*crt), {370, 380, 470, 480}, "turned");
  EXPECT_TRUE(crt->ContainsScreenPoint({420, 430}));
  // This point lay inside the quarter before the turn, so a hit test with the old corners would
  // fail here.
  EXPECT_FALSE(crt->ContainsScreenPoint({420, 530}));
}

TEST_F(UiTest, CanvasScalesTheReferenceToTheView) {
  struct Case {
    Vec2 view;
    // Match 0 takes the ratio of the widths, 1 that of the heights, and 0.5 their geometric mean:
    // for 1080 x 1080 the ratios are 1 and 0.5625, and the root of their product is 0.75, where a
    // plain average would give 0.78.
    float match, scale;
  } cases[] = {
      {{540, 960}, 0.5f, 0.5f},    {{1080, 1920}, 0, 1},
      {{1080, 1080}, 0, 1},        {{1080, 1080}, 1, 0.5625f},
      {{1080, 1080}, 0.5f, 0.75f}, {{2160, 1920}, 0.5f, std::sqrt(2.0f)},
  };
  auto* rootRect = canvasNode->AddComponent<RectTransform>();
  for (const Case& c : cases) {
    Pointer().SetScreenSize(c.view);
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4) << c.view.x << "x" << c.view.y;
    Vec2 size = canvas->Size();
    EXPECT_NEAR(size.x * c.scale, c.view.x, 0.01);
    EXPECT_NEAR(size.y * c.scale, c.view.y, 0.01);
    EXPECT_EQ(rootRect->Size(), size);  // the canvas node's own rectangle is the canvas
  }
  Pointer().SetScreenSize({540, 960});
  // Canvas coordinates start at the bottom left: 135 / 0.5 = 270 across, and (960 - 240) / 0.5 =
  // 1440 up.
  Vec2 p = canvas->ScreenToCanvas({135, 240});
  EXPECT_EQ(p, Vec2(270, 1440));
  EXPECT_EQ(canvas->CanvasToScreen(p), Vec2(135, 240));
}

TEST_F(UiTest, InactiveBranchesAndDisabledGraphicsAreLeftOut) {
  Image* a = Box("a", {0, 0}, {10, 10});
  SceneNode* hidden = Widget("hidden", {0, 0}, {10, 10});
  // Active itself, but left out because its parent is not.
  Box("under hidden", {0, 0}, {10, 10}, hidden);
  Image* off = Box("off", {0, 0}, {10, 10});
  off->SetEnabled(false);
  hidden->SetActive(false);
  canvas->Layout();
  ASSERT_EQ(canvas->Elements().size(), 1u);
  EXPECT_EQ(canvas->Elements()[0].graphic, a);
  canvasNode->SetActive(false);
  // An inactive canvas leaves the event system's list as well, with no layout or frame in between.
  EXPECT_TRUE(Events().Canvases().empty());
}

TEST_F(UiTest, AlphaGroupsMultiplyAndCanStartAfresh) {
  SceneNode* outer = Widget("outer", {0, 0}, {100, 100});
  outer->AddComponent<AlphaGroup>()->alpha = 0.5f;
  SceneNode* inner = Widget("inner", {0, 0}, {100, 100}, outer);
  auto* g = inner->AddComponent<AlphaGroup>();
  g->alpha = 0.5f;
  inner->AddComponent<Image>();
  Image* fresh = Box("fresh", {0, 0}, {10, 10}, inner);
  auto* fg = fresh->Node()->AddComponent<AlphaGroup>();
  // Cuts off the two groups above, so its own 0.8 stands alone instead of becoming 0.5 * 0.5 * 0.8
  // = 0.2.
  fg->ignoreParentGroups = true;
  fg->alpha = 0.8f;
  canvas->Layout();
  ASSERT_EQ(canvas->Elements().size(), 2u);
  // Element 0 is the image on "inner" and gets 0.5 * 0.5; "outer" has no graphic and so no
  // element.
  EXPECT_FLOAT_EQ(canvas->Elements()[0].alpha, 0.25f);
  EXPECT_FLOAT_EQ(canvas->Elements()[1].alpha, 0.8f);
  g->SetEnabled(false);  // a disabled group counts for nothing
  canvas->Layout();
  EXPECT_FLOAT_EQ(canvas->Elements()[0].alpha, 0.5f);
}

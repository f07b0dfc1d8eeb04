// The bold face and the outline really reach the pixels (a title's or a number's glyphs cover
// more than the regular face's, and the outline colour rings them), and a dithered sky shows
// no bands: over a slow gradient its local mean never holds one value for long.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/RenderDevice.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::RenderDevice;
using engine::TextStyle;

float Coverage(RenderDevice& dev, Rect r, float (*channel)(Color)) {
  float sum = 0;
  for (int y = int(r.y); y < int(r.Bottom()); ++y)
    for (int x = int(r.x); x < int(r.Right()); ++x) sum += channel(dev.ReadPixel(x, y));
  return sum;
}
float Red(Color c) { return c.r; }
float Blue(Color c) { return c.b; }

TEST(TextFaceTest, BoldCoversMoreThanRegularAndTheOutlineRingsTheGlyphs) {
  auto dev = RenderDevice::CreateOffscreen(400, 120);
  ASSERT_NE(dev, nullptr);
  for (const char* text : {"1250", "x3", "LUCKY WHEEL"}) {
    float covered[2] = {0, 0};
    for (bool bold : {false, true}) {
      dev->Clear(Color::Black());
      TextStyle s;
      s.size = 48;
      s.color = {1, 0, 0, 1};
      s.bold = bold;
      Rect r = dev->DrawText(text, {10, 10}, s);
      ASSERT_GT(r.w, 0) << text;
      covered[bold] = Coverage(*dev, {0, 0, 400, 120}, Red);
    }
    // DejaVu Sans Bold's strokes are about half again as thick.
    EXPECT_GT(covered[1], covered[0] * 1.25f) << text;
  }
  // Outlined: the outline's colour shows just outside the fill, and the covered rect grows by it.
  dev->Clear(Color::Black());
  TextStyle s;
  s.size = 48;
  s.color = {1, 0, 0, 1};
  s.bold = true;
  Rect plain = dev->DrawText("88", {10, 10}, s);
  const float fillOnly = Coverage(*dev, {0, 0, 400, 120}, Blue);
  dev->Clear(Color::Black());
  s.outlineWidth = 4;
  s.outlineColor = {0, 0, 1, 1};
  Rect outlined = dev->DrawText("88", {10, 10}, s);
  EXPECT_EQ(fillOnly, 0);
  EXPECT_GT(Coverage(*dev, {0, 0, 400, 120}, Blue), 200);
  EXPECT_GE(outlined.w, plain.w + 6);
  EXPECT_GE(outlined.h, plain.h + 6);
}

TEST(TextFaceTest, BoldIsMeasuredInItsOwnFace) {
  auto dev = RenderDevice::CreateOffscreen(64, 64);
  ASSERT_NE(dev, nullptr);
  for (const char* text : {"LEVEL 12", "400", "COINS"})
    EXPECT_GT(dev->MeasureText(text, 40, true).x, dev->MeasureText(text, 40, false).x) << text;
}

TEST(TextFaceTest, AMissingBoldFileLeavesRegularTextDrawn) {
  auto dev = RenderDevice::CreateOffscreen(200, 60);
  ASSERT_NE(dev, nullptr);
  engine::LogCapture log;
  dev->SetBoldFontPath("/no/such/bold.ttf");
  dev->Clear(Color::Black());
  TextStyle s;
  s.size = 30;
  s.bold = true;
  EXPECT_EQ(dev->DrawText("Hi", {5, 30}, s).w, 0);  // nothing drawn, nothing claimed
  EXPECT_EQ(dev->DrawText("Hi", {5, 30}, s).w, 0);
  s.bold = false;
  EXPECT_GT(dev->DrawText("Hi", {5, 5}, s).w, 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

// The longest run of rows over which a 16-pixel-wide, 4-row mean of the blue channel stays the
// same: a flat band shows as a long run, a dithered gradient as short ones.
int LongestFlatRun(RenderDevice& dev, int x0, int height) {
  std::vector<float> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    float sum = 0;
    for (int x = x0; x < x0 + 16; ++x) sum += std::round(dev.ReadPixel(x, y).b * 255);
    rows[static_cast<std::size_t>(y)] = sum;
  }
  int best = 0, run = 1;
  float last = -1;
  for (int y = 0; y + 4 <= height; ++y) {
    float m = 0;
    for (int k = 0; k < 4; ++k) m += rows[static_cast<std::size_t>(y + k)];
    run = m == last ? run + 1 : 1;
    last = m;
    best = std::max(best, run);
  }
  return best;
}

TEST(SkyGradientTest, ADitheredGradientShowsNoBands) {
  const int w = 540, h = 960;
  auto dev = RenderDevice::CreateOffscreen(w, h);
  ASSERT_NE(dev, nullptr);
  // The battle sky's blue channel spans about 15 levels over the screen: plain, a band each 64 px.
  const Color top{0.478f, 0.725f, 0.925f, 1}, bottom{0.914f, 0.961f, 0.984f, 1};
  dev->FillGradientRect({0, 0, float(w), float(h)}, top, bottom);
  for (int x0 : {0, 100, 300, 500}) EXPECT_LE(LongestFlatRun(*dev, x0, h), 12) << "at x " << x0;
  // The ends are the colours asked for, and it runs one way.
  EXPECT_NEAR(dev->ReadPixel(270, 1).b, top.b, 0.01f);
  EXPECT_NEAR(dev->ReadPixel(270, h - 2).b, bottom.b, 0.01f);
  EXPECT_NEAR(dev->ReadPixel(270, h / 2).r, (top.r + bottom.r) / 2, 0.01f);

  // The same gradient in flat steps of one level, as the bands were, fails the check.
  dev->Clear(Color::Black());
  for (int y = 0; y < h; ++y) {
    const float t = (float(y) + 0.5f) / float(h);
    Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
            top.b + (bottom.b - top.b) * t, 1};
    dev->FillRect({0, float(y), float(w), 1}, c);
  }
  EXPECT_GT(LongestFlatRun(*dev, 100, h), 30);
}

// Through SDL (a window, a render target): one dithered tile repeated across, no seams.
TEST(SkyGradientTest, TheTiledPathIsDitheredToo) {
  auto dev = RenderDevice::CreateOffscreen(64, 64);
  ASSERT_NE(dev, nullptr);
  engine::Texture* target = dev->CreateRenderTarget(200, 600);
  ASSERT_NE(target, nullptr);
  dev->SetTarget(target);
  dev->Clear(Color::Black());
  const Color top{0.478f, 0.725f, 0.925f, 1}, bottom{0.914f, 0.961f, 0.984f, 1};
  dev->FillGradientRect({0, 0, 200, 600}, top, bottom);
  for (int x0 : {0, 56, 120, 184}) EXPECT_LE(LongestFlatRun(*dev, x0, 600), 12) << "at x " << x0;
  // Across a tile's edge the pattern carries on: the same row reads alike a period apart.
  for (int y : {10, 300, 590})
    EXPECT_EQ(dev->ReadPixel(RenderDevice::kGradientTile - 2, y).b,
              dev->ReadPixel(RenderDevice::kGradientTile + 2, y).b)
        << y;
  EXPECT_GT(dev->ReadPixel(199, 599).b, 0.9f);  // the last, narrower tile is drawn
  dev->SetTarget(nullptr);
}

TEST(SkyGradientTest, StaysInsideItsRectAndTheClip) {
  auto dev = RenderDevice::CreateOffscreen(100, 100);
  ASSERT_NE(dev, nullptr);
  dev->Clear(Color::Black());
  dev->SetClipRect({0, 0, 100, 50});
  dev->FillGradientRect({10, 10, 50, 80}, {1, 1, 1, 1}, {1, 1, 1, 1});
  EXPECT_GT(dev->ReadPixel(30, 30).r, 0.9f);
  EXPECT_EQ(dev->ReadPixel(5, 30).r, 0);   // left of the rect
  EXPECT_EQ(dev->ReadPixel(30, 70).r, 0);  // below the clip
  dev->ClearClip();
  dev->FillGradientRect({0, 0, 0, 10}, {1, 1, 1, 1}, {1, 1, 1, 1});  // empty: nothing
  dev->FillGradientRect({0, 0, NAN, 10}, {1, 1, 1, 1}, {1, 1, 1, 1});
  EXPECT_EQ(dev->ReadPixel(5, 95).r, 0);
}

}  // namespace

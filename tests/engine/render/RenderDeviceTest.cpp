/*
 * Checks shapes, text, clipping, render targets and PNG output by reading pixels back from
 * offscreen devices. Several tests draw the same content by two routes, such as direct writing
 * against SDL or cached digits against a whole string, and compare the total ink and the
 * difference pixel by pixel, within a tolerance for edges. DeviceTest starts from a 100 x 80
 * surface cleared to black, so lit pixels come from the test's own drawing. SetTarget redirects
 * reading as well as drawing, so a target's pixels have to be read before switching back.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/base/Log.h"
#include "engine/render/RenderDevice.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::RenderDevice;
using engine::Vec2;
using rendertest::Near;

class DeviceTest : public ::testing::Test {
 protected:
  // googletest builds a new fixture object for each test, so a target or clip set in one test does
  // not carry over to the next.
  std::unique_ptr<RenderDevice> dev = RenderDevice::CreateOffscreen(100, 80);
  void SetUp() override {
    ASSERT_NE(dev, nullptr);
    dev->Clear(Color::Black());
  }
  // The range is half open: Right() and Bottom() are not counted, so neighbouring rectangles share
  // no pixels. The 0.1 threshold on the channel sum ignores very faint edge pixels.
  int CountNonBlack(Rect r) {
    int n = 0;
    for (int y = int(r.y); y < int(r.Bottom()); ++y)
      for (int x = int(r.x); x < int(r.Right()); ++x)
        if (dev->ReadPixel(x, y).r + dev->ReadPixel(x, y).g + dev->ReadPixel(x, y).b > 0.1f) ++n;
    return n;
  }
};

TEST_F(DeviceTest, SizeAndBadSizes) {
  EXPECT_EQ(dev->Width(), 100);
  EXPECT_EQ(dev->Height(), 80);
  // The capture has to exist before the two bad calls, as it counts one error for each of them.
  engine::LogCapture log;
  EXPECT_EQ(RenderDevice::CreateOffscreen(0, 10), nullptr);
  EXPECT_EQ(RenderDevice::CreateOffscreen(10, -1), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

TEST_F(DeviceTest, ShapesFillWhereTheyAre) {
  struct Case {
    const char* name;
    // The lambdas in the table capture nothing, so they convert to plain function pointers.
    void (*draw)(RenderDevice&);
    Vec2 inside, outside;
  };
  // Where a shape does not fill its bounds, the outside point sits in the missing part, so a plain
  // box fill would fail. For the circle, (58, 32) is 11.3 px from the centre against a radius of
  // 10; for the rounded rect, (11, 11) is 15.6 px from the corner's centre at (22, 22) against a
  // radius of 12.
  const Case cases[] = {
      {"rect",
       [](RenderDevice& d) {
         d.FillRect({10, 10, 20, 10}, Color::White());
       },
       {15, 15},
       {35, 15}},
      {"circle",
       [](RenderDevice& d) {
         d.FillCircle({50, 40}, 10, Color::White());
       },
       {50, 32},
       {58, 32}},
      {"rounded",
       [](RenderDevice& d) {
         d.FillRoundedRect({10, 10, 40, 40}, 12, Color::White());
       },
       {30, 12},
       {11, 11}},
      {"star",
       [](RenderDevice& d) {
         d.FillStar({50, 40}, 30, 10, 5, Color::White());
       },
       {50, 14},
       {60, 18}},
      {"arc",
       [](RenderDevice& d) {
         d.FillArc({50, 40}, 20, 0, 90, Color::White());
       },
       {60, 30},
       {40, 30}},
      {"ring",
       [](RenderDevice& d) {
         d.FillRing({50, 40}, 10, 20, Color::White());
       },
       {50, 25},
       {50, 40}},
      {"line",
       [](RenderDevice& d) {
         d.DrawLine({0, 0}, {99, 79}, 3, Color::White());
       },
       {50, 40},
       {50, 10}},
      {"arrow right",
       [](RenderDevice& d) {
         d.FillArrow({20, 20, 60, 40}, 0, Color::White());
       },
       {75, 40},
       {22, 22}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one device and their shapes overlap, so the last one has to be wiped first.
    dev->Clear(Color::Black());
    c.draw(*dev);
    EXPECT_TRUE(Near(dev->ReadPixel(int(c.inside.x), int(c.inside.y)), Color::White()));
    EXPECT_TRUE(Near(dev->ReadPixel(int(c.outside.x), int(c.outside.y)), Color::Black()));
  }
}

TEST_F(DeviceTest, HugeCoordinatesAreClippedNotGarbled) {
  // A triangle reaching far outside covers the whole target.
  Vec2 tri[3] = {{-1e7f, -1e7f}, {1e7f, -1e7f}, {0, 1e7f}};
  // Across the target's rows the triangle reaches about 5 million pixels to either side, so even
  // the corner pixels are far from an edge. Floats near 1e7 are a whole pixel apart, which leaves
  // no precision for fractions out there.
  dev->FillPolygon(tri, 3, {0, 1, 0});
  for (Vec2 p : {Vec2{0, 0}, Vec2{99, 0}, Vec2{50, 40}, Vec2{0, 79}, Vec2{99, 79}})
    EXPECT_TRUE(Near(dev->ReadPixel(int(p.x), int(p.y)), {0, 1, 0})) << p.x << "," << p.y;
  // Non-finite points draw nothing rather than anything.
  dev->Clear(Color::Black());
  // One NaN is enough to drop the whole polygon, though the other two points are fine.
  Vec2 bad[3] = {{10, 10}, {std::nanf(""), 50}, {90, 70}};
  dev->FillPolygon(bad, 3, Color::White());
  EXPECT_EQ(CountNonBlack({0, 0, 100, 80}), 0);
}

TEST_F(DeviceTest, GeometryUsesVertexColoursAndRejectsBadIndices) {
  engine::Vertex2D v[4] = {{{0, 0}, {1, 0, 0, 1}, {}},
                           {{100, 0}, {1, 0, 0, 1}, {}},
                           {{100, 80}, {1, 0, 0, 1}, {}},
                           {{0, 80}, {1, 0, 0, 1}, {}}};
  // Index 7 is past the four vertices. The centre has to stay black although the first triangle's
  // own indices are valid.
  int bad[6] = {0, 1, 2, 0, 2, 7};
  dev->FillGeometry(v, 4, bad, 6);
  EXPECT_TRUE(Near(dev->ReadPixel(50, 40), Color::Black()));
  int good[6] = {0, 1, 2, 0, 2, 3};
  dev->FillGeometry(v, 4, good, 6);
  EXPECT_TRUE(Near(dev->ReadPixel(50, 40), {1, 0, 0}));
}

TEST_F(DeviceTest, TextDrawsMeasuresAndAligns) {
  // Sizes are compared with each other, not with fixed numbers, so the checks do not depend on one
  // font's exact metrics. Twice the size, or a second line, must add more than half to the height.
  Vec2 small = dev->MeasureText("Hi", 20), longer = dev->MeasureText("Hi there", 20);
  Vec2 big = dev->MeasureText("Hi", 40);
  EXPECT_GT(small.x, 0);
  EXPECT_GT(longer.x, small.x);
  EXPECT_GT(big.y, small.y * 1.5f);
  EXPECT_GT(dev->MeasureText("a\nb", 20).y, small.y * 1.5f);
  EXPECT_EQ(dev->MeasureText("", 20).x, 0);

  // Right-aligned at x = 99 leaves the left half empty; left-aligned at 0 the right.
  dev->DrawText("WW", {99, 40}, 24, Color::White(), engine::TextAlign::Right,
                engine::TextVAlign::Middle);
  // Columns 40 to 49 are in neither count, which leaves room for the width of the glyphs.
  EXPECT_GT(CountNonBlack({50, 0, 50, 80}), 20);
  EXPECT_EQ(CountNonBlack({0, 0, 40, 80}), 0);
  dev->Clear(Color::Black());
  engine::TextStyle style;
  style.size = 24;
  style.outlineWidth = 2;
  style.outlineColor = {0, 0, 1};
  dev->DrawText("WW", {0, 0}, style);
  EXPECT_GT(CountNonBlack({0, 0, 50, 40}), 20);
  EXPECT_EQ(CountNonBlack({60, 0, 40, 80}), 0);

  // Drawing order holds between text and the shapes drawn after it.
  dev->FillRect({0, 0, 60, 40}, {0, 1, 0});
  for (int y = 0; y < 40; y += 3)
    for (int x = 0; x < 60; x += 3)
      ASSERT_TRUE(Near(dev->ReadPixel(x, y), {0, 1, 0})) << x << "," << y;
}

TEST_F(DeviceTest, TweenedTextSizeReusesAFewRenderings) {
  std::size_t before = dev->CachedTextCount();
  float firstWidth = 0, lastWidth = 0;
  for (int i = 0; i <= 200; ++i) {
    float size = 40 + 8 * float(i) / 200;  // a punch from 40 to 48 px
    dev->DrawText("123", {50, 40}, size, Color::White(), engine::TextAlign::Center,
                  engine::TextVAlign::Middle);
    float w = dev->MeasureText("123", size).x;
    if (i == 0) firstWidth = w;
    lastWidth = w;
  }
  // At most six sizes for three digits, so 18 entries. Caching each of the 201 sizes exactly would
  // need about 600.
  EXPECT_LE(dev->CachedTextCount() - before, 6u * 3);  // a number caches each digit
  // Still drawn at the size asked for, not the snapped one.
  EXPECT_NEAR(lastWidth / firstWidth, 48.0f / 40.0f, 0.04f);
}

// The offscreen surface draws text from the cache's own masks; a render
// target goes through SDL. Both must put the same ink in the same place,
// scaled or not, fill and outline.
TEST_F(DeviceTest, TextOnTheSurfaceMatchesTextThroughSdl) {
  // The target has the surface's size, so the two pictures can be compared index by index.
  engine::Texture* t = dev->CreateRenderTarget(100, 80);
  ASSERT_NE(t, nullptr);
  auto draw = [&](float size) {
    dev->Clear(Color::Black());
    engine::TextStyle style;
    style.size = size;
    style.color = {1, 0.8f, 0.2f};
    style.outlineWidth = 2;
    style.outlineColor = {0, 0, 1};
    dev->DrawText("Wo 7", {6.3f, 4}, style);  // off the pixel grid
    // Half-transparent text also compares the blending of the two routes, not just their coverage.
    dev->DrawText("Wo 7", {50, 60}, size, {1, 1, 1, 0.5f}, engine::TextAlign::Center,
                  engine::TextVAlign::Middle);
  };
  struct Ink {
    double r = 0, g = 0, b = 0;
  };
  // Adds up each channel for the totals and keeps the pixels in row order for the direct
  // comparison.
  auto ink = [&](Ink& sum, std::vector<Color>& px) {
    px.clear();
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 100; ++x) {
        Color c = dev->ReadPixel(x, y);
        px.push_back(c);
        sum.r += c.r, sum.g += c.g, sum.b += c.b;
      }
  };
  for (float size : {20.0f, 24.0f, 31.3f, 44.0f}) {
    SCOPED_TRACE(size);
    Ink viaSdl, direct;
    std::vector<Color> a, b;
    dev->SetTarget(t);
    draw(size);
    // Has to run while the target is still set, since ReadPixel would otherwise read the surface.
    ink(viaSdl, a);
    dev->SetTarget(nullptr);
    draw(size);
    ink(direct, b);
    // Guards the ratios below: with almost no ink they would mean nothing.
    ASSERT_GT(viaSdl.r, 20);
    EXPECT_NEAR(direct.r / viaSdl.r, 1, 0.06);
    EXPECT_NEAR(direct.g / viaSdl.g, 1, 0.06);
    EXPECT_NEAR(direct.b / viaSdl.b, 1, 0.06);
    // Totals alone would also match for text drawn in the wrong place. The summed pixel
    // difference, at most 15% of the ink, catches a shift.
    double diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
      diff += std::fabs(a[i].r - b[i].r) + std::fabs(a[i].g - b[i].g) + std::fabs(a[i].b - b[i].b);
    EXPECT_LT(diff / (viaSdl.r + viaSdl.g + viaSdl.b), 0.15);
  }
  dev->DestroyTexture(t);
}

TEST_F(DeviceTest, MissingFontLogsOnceAndDrawsNothing) {
  engine::LogCapture log;
  dev->SetFontPath("/no/such/font.ttf");
  dev->DrawText("abc", {10, 10}, 20, Color::White());
  // The second draw must add no error, or text drawn every frame with a missing font would flood
  // the log.
  dev->DrawText("abc", {10, 10}, 20, Color::White());
  EXPECT_EQ(CountNonBlack({0, 0, 100, 80}), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_GT(dev->MeasureText("abc", 20).x, 0);  // layout still gets a size
}

TEST_F(DeviceTest, RenderTargetsAndClipping) {
  engine::Texture* t = dev->CreateRenderTarget(16, 8);
  ASSERT_NE(t, nullptr);
  dev->SetTarget(t);
  EXPECT_EQ(dev->Width(), 16);
  // Only the target turns blue; the screen pixel read after switching back must still be black.
  dev->Clear({0, 0, 1});
  dev->SetTarget(nullptr);
  EXPECT_EQ(dev->Width(), 100);
  EXPECT_TRUE(Near(dev->ReadPixel(5, 5), Color::Black()));
  // The 16 x 8 texture is stretched to twice its size, so (30, 14) is blue only if the scaling
  // works.
  dev->DrawTexture(t, {0, 0, 32, 16});
  EXPECT_TRUE(Near(dev->ReadPixel(30, 14), {0, 0, 1}));

  // The fill below covers the whole target, but only x from 50 on may change. The clip stays set
  // until ClearClip.
  dev->SetClipRect({50, 0, 50, 80});
  dev->FillRect({0, 0, 100, 80}, {1, 0, 0});
  dev->ClearClip();
  EXPECT_TRUE(Near(dev->ReadPixel(70, 40), {1, 0, 0}));
  EXPECT_TRUE(Near(dev->ReadPixel(40, 40), Color::Black()));
  dev->DestroyTexture(t);
  // Reading outside the target is allowed and gives the clear colour.
  EXPECT_TRUE(Near(dev->ReadPixel(-1, 5), Color::Clear()));
}

TEST_F(DeviceTest, SavePngWritesThePixels) {
  dev->FillRect({0, 0, 50, 80}, {1, 0, 0});
  std::string path = (std::filesystem::temp_directory_path() / "brawnix_device_test.png").string();
  ASSERT_TRUE(dev->SavePng(path));
  SDL_Surface* s = IMG_Load(path.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 100);
  EXPECT_EQ(s->h, 80);
  // The loaded surface has whatever format the image loader picked. RGBA32 fixes the byte order as
  // red, green, blue, alpha, so px[99 * 4] is the red of pixel 99 in the first row.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  auto* px = static_cast<const Uint8*>(rgba->pixels);
  EXPECT_EQ(px[0], 255);     // red at (0, 0)
  EXPECT_EQ(px[99 * 4], 0);  // black at (99, 0)
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(s);
  std::remove(path.c_str());
  // Created after the good save, so the count covers only the failed one.
  engine::LogCapture log;
  EXPECT_FALSE(dev->SavePng("/no/such/dir/x.png"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

// The offscreen screen is written directly, render targets go through SDL:
// both must cover the same pixels.
TEST_F(DeviceTest, ScreenAndRenderTargetDrawAlike) {
  auto scene = [](RenderDevice& d) {
    d.Clear(Color::Black());
    d.FillCircle({30, 30}, 17.3f, {1, 1, 1, 1});
    d.FillRoundedRect({55, 10, 40, 30}, 9, {1, 1, 1, 0.5f});
    // With no index list the vertices are taken in order, three to a triangle.
    engine::Vertex2D v[3] = {
        {{10, 70}, {1, 0, 0, 1}, {}}, {{90, 50}, {0, 1, 0, 1}, {}}, {{60, 79}, {0, 0, 1, 1}, {}}};
    d.FillGeometry(v, 3, nullptr, 0);
  };
  auto lit = [this](float& sum) {
    int n = 0;
    sum = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 100; ++x) {
        Color c = dev->ReadPixel(x, y);
        if (c.r + c.g + c.b > 0.05f) ++n;
        sum += c.r + c.g + c.b;
      }
    return n;
  };
  scene(*dev);
  float screenSum = 0, targetSum = 0;
  // Read before the target is set, while ReadPixel still sees the screen.
  int onScreen = lit(screenSum);
  engine::Texture* t = dev->CreateRenderTarget(100, 80);
  ASSERT_NE(t, nullptr);
  dev->SetTarget(t);
  scene(*dev);
  int inTarget = lit(targetSum);
  dev->SetTarget(nullptr);
  // The shapes cover roughly 940 + 1130 + 860 pixels. The 1500 only makes sure that two empty
  // pictures cannot pass as alike.
  EXPECT_GT(onScreen, 1500);
  EXPECT_NEAR(inTarget, onScreen, onScreen * 0.03);
  EXPECT_NEAR(targetSum, screenSum, screenSum * 0.03);
}

// Numbers are laid out from cached digits: they look like the whole string
// and a run of changing numbers adds no entries once the digits are in.
TEST_F(DeviceTest, NumbersDrawFromCachedDigits) {
  auto draw = [&](const char* text) {
    dev->Clear(Color::Black());
    engine::TextStyle style;
    style.size = 30;
    style.outlineWidth = 2;
    style.outlineColor = {0, 0, 1};
    dev->DrawText(text, {4, 10}, style);
    std::vector<Color> px;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 100; ++x) px.push_back(dev->ReadPixel(x, y));
    return px;
  };
  // "1904 " is not a number: one whole rendering, the same glyphs in the same
  // places within a pixel (the whole string places glyphs at fractions of one).
  std::vector<Color> digits = draw("1904"), whole = draw("1904 ");
  double diff = 0, ink = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 1; x < 99; ++x) {
      const Color& d = digits[std::size_t(y * 100 + x)];
      // Takes the closest match among the pixel and its left and right neighbours, which allows a
      // glyph to sit one pixel off. The x loop runs from 1 to 98 so that x + dx stays inside the
      // row.
      double best = 1e9;
      for (int dx = -1; dx <= 1; ++dx) {
        const Color& w = whole[std::size_t(y * 100 + x + dx)];
        best = std::min(best, double(std::fabs(d.r - w.r) + std::fabs(d.b - w.b)));
      }
      diff += best;
      ink += whole[std::size_t(y * 100 + x)].r + whole[std::size_t(y * 100 + x)].b;
    }
  ASSERT_GT(ink, 50);
  EXPECT_LT(diff / ink, 0.08);
  // Taking off the width of the space leaves the width of the digits, within 2 px.
  EXPECT_NEAR(dev->MeasureText("1904", 30).x, dev->MeasureText("1904 ", 30).x -
                                                   dev->MeasureText(" ", 30).x, 2);

  // Draws every digit once, so that from here on the cache can only grow if a number is stored as
  // a whole.
  for (int n = 0; n < 10; ++n) draw(std::to_string(n).c_str());
  std::size_t settled = dev->CachedTextCount();
  for (int n = 100; n < 400; n += 7) draw(std::to_string(n).c_str());
  EXPECT_EQ(dev->CachedTextCount(), settled);
  // A power label's operator is one more glyph, not a string of its own.
  for (const char* op : {"x", "+", "-", "\xC3\xB7"}) draw((std::string(op) + "1").c_str());
  settled = dev->CachedTextCount();
  // 28 numbers with four operators make 112 different strings, none of which may add an entry.
  for (int n = 2; n < 300; n += 11)
    for (const char* op : {"x", "+", "-", "\xC3\xB7"}) draw((op + std::to_string(n)).c_str());
  EXPECT_EQ(dev->CachedTextCount(), settled);
}

// What no frame draws for a while leaves the cache; what every frame draws stays.
TEST_F(DeviceTest, TextCacheDropsStringsNotDrawnLately) {
  dev->DrawText("LEVEL 17", {0, 0}, 40, Color::White());
  dev->DrawText("Kill Boss", {0, 100}, 40, Color::White());
  const std::size_t both = dev->CachedTextCount();
  const std::size_t bytes = dev->CachedTextBytes();
  for (int frame = 0; frame < 1600; ++frame) {
    dev->DrawText("Kill Boss", {0, 100}, 40, Color::White());
    // Present marks the end of a frame, so the cache sees 1600 frames pass in which only one of
    // the strings is drawn.
    dev->Present();
  }
  // Exactly one entry goes, the string drawn once before the loop, and its bytes go with it.
  EXPECT_EQ(dev->CachedTextCount(), both - 1);
  EXPECT_LT(dev->CachedTextBytes(), bytes);
  dev->Clear(Color::Black());
  dev->DrawText("LEVEL 17", {0, 0}, 40, Color::White());  // drawn again when it shows again
  EXPECT_GT(CountNonBlack({0, 0, 200, 60}), 50);
}

TEST_F(DeviceTest, TextCacheStaysWithinItsBytes) {
  // Large distinct strings, each over a hundred kilobytes of masks.
  std::size_t most = 0;
  for (int i = 0; i < 200; ++i) {
    dev->DrawText("Label " + std::to_string(i), {0, 0}, 180, Color::White());
    // Taken after every draw, so the budget has to hold all along and not only at the end.
    most = std::max(most, dev->CachedTextBytes());
  }
  // Shows that the strings were large enough to press on the budget; otherwise the upper limit
  // would prove little.
  EXPECT_GT(most, RenderDevice::TextCacheBudget() / 2);
  EXPECT_LE(most, RenderDevice::TextCacheBudget());
  EXPECT_LT(dev->CachedTextCount(), 200u);
  // What is drawn last is still there and still draws.
  dev->Clear(Color::Black());
  dev->DrawText("Label 199", {0, 0}, 180, Color::White());
  EXPECT_GT(CountNonBlack({0, 0, 100, 80}), 100);
}

// Under a logical size the surface is still written directly, mapped through
// the letterbox: shapes land where SDL's own triangles put them, within a
// pixel at their edges, and nothing spills into the bars.
TEST(LogicalSizeTest, SpansMatchSdlWithinAPixel) {
  auto dev = RenderDevice::CreateOffscreen(150, 260);
  ASSERT_NE(dev, nullptr);
  dev->SetLogicalSize(100, 100);  // 1.5x, the view 150 x 150 from y = 55
  const Color bars{0.2f, 0, 0}, back{0, 0, 0.3f};
  dev->SetLetterboxColor(bars);
  // Pixels are read with the logical size off, so the bars can be read too. It has to be set again
  // afterwards, because the second picture is also drawn in logical units.
  auto read = [&] {
    dev->SetLogicalSize(0, 0);  // read in output pixels
    std::vector<Color> px;
    for (int y = 0; y < 260; ++y)
      for (int x = 0; x < 150; ++x) px.push_back(dev->ReadPixel(x, y));
    dev->SetLogicalSize(100, 100);
    return px;
  };
  std::vector<Vec2> circle;
  for (int i = 0; i < 40; ++i) {
    float a = 6.2831853f * float(i) / 40;
    circle.push_back({35 + 21.3f * std::cos(a), 40 + 21.3f * std::sin(a)});
  }
  const Vec2 quad[4] = {{60.2f, 10.7f}, {95.5f, 20}, {90, 70.3f}, {55, 60}};
  const Color half{1, 1, 1, 0.5f};
  dev->Clear(back);
  dev->FillPolygon(circle.data(), int(circle.size()), Color::White());
  dev->FillPolygon(quad, 4, half);
  // In output pixels this is x from 0 to 75 and y from 55 + 120 = 175 to 205, the bottom of the
  // view.
  dev->SetClipRect({0, 80, 50, 20});
  // Reaches past the view to the left, right and bottom, so a fill that ignored the clip would
  // show in the lower bar.
  dev->FillRect({-10, 0, 120, 120}, {0, 1, 0});
  dev->ClearClip();
  std::vector<Color> ours = read();

  // The same through SDL's renderer, which applies the logical size itself.
  auto* r = static_cast<SDL_Renderer*>(dev->NativeRenderer());
  // Wipes the first picture, which is already kept in ours, and lays down the same background and
  // bars.
  dev->Clear(back);
  // Splits a convex polygon into triangles that share its first point: 40 points give 38
  // triangles.
  auto fan = [&](const Vec2* p, int n, SDL_Color c) {
    std::vector<SDL_Vertex> v;
    for (int i = 1; i + 1 < n; ++i)
      for (const Vec2& q : {p[0], p[i], p[i + 1]}) v.push_back({{q.x, q.y}, c, {0, 0}});
    SDL_RenderGeometry(r, nullptr, v.data(), int(v.size()), nullptr, 0);
  };
  fan(circle.data(), int(circle.size()), {255, 255, 255, 255});
  fan(quad, 4, {255, 255, 255, 128});
  SDL_Rect clip{0, 80, 50, 20};
  SDL_RenderSetClipRect(r, &clip);
  const Vec2 all[4] = {{-10, 0}, {110, 0}, {110, 120}, {-10, 120}};
  fan(all, 4, {0, 255, 0, 255});
  SDL_RenderSetClipRect(r, nullptr);
  std::vector<Color> sdl = read();

  // Clamps the coordinates, so the neighbour search below can step over the picture's edge without
  // leaving the array.
  auto at = [](const std::vector<Color>& px, int x, int y) {
    return px[std::size_t(std::clamp(y, 0, 259)) * 150 + std::size_t(std::clamp(x, 0, 149))];
  };
  int differing = 0, lit = 0;
  for (int y = 0; y < 260; ++y)
    for (int x = 0; x < 150; ++x) {
      Color c = at(ours, x, y);
      // Rows 0 to 54 and 205 to 259 are the bars. They get no one-pixel allowance and are left out
      // of the counts.
      if (y < 55 || y >= 205) {
        ASSERT_TRUE(Near(c, bars)) << "bar at " << x << "," << y;
        continue;
      }
      if (!Near(c, back)) ++lit;
      if (Near(c, at(sdl, x, y))) continue;
      ++differing;
      bool near = false;
      // A pixel that differs still passes if SDL drew its colour on one of the eight neighbours,
      // as happens when an edge is rounded the other way.
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) near = Near(c, at(sdl, x + dx, y + dy));
      EXPECT_TRUE(near) << "at " << x << "," << y;
    }
  EXPECT_GT(lit, 4000);
  // The neighbour rule alone would accept a picture shifted by a whole pixel, so the number of
  // differing pixels is limited as well.
  EXPECT_LT(differing, lit / 10);
}

// Text under a logical size is rendered at the size it shows at: the same
// ink as the same text at that size on a 1:1 surface.
TEST(LogicalSizeTest, TextLandsWhereTheScaleSays) {
  auto scaled = RenderDevice::CreateOffscreen(200, 200);
  auto plain = RenderDevice::CreateOffscreen(200, 200);
  ASSERT_NE(scaled, nullptr);
  ASSERT_NE(plain, nullptr);
  // The scale is 200 / 100 = 2, so size 16 at (50, 50) has to match size 32 at (100, 100) on the
  // plain surface.
  scaled->SetLogicalSize(100, 100);
  for (RenderDevice* d : {scaled.get(), plain.get()}) d->Clear(Color::Black());
  scaled->DrawText("Hi 42", {50, 50}, 16, Color::White(), engine::TextAlign::Center,
                   engine::TextVAlign::Middle);
  plain->DrawText("Hi 42", {100, 100}, 32, Color::White(), engine::TextAlign::Center,
                  engine::TextVAlign::Middle);
  // Back to output pixels, so both surfaces are read over the same 200 x 200 grid.
  scaled->SetLogicalSize(0, 0);
  double a = 0, b = 0, diff = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      // The text is white on black, so one channel is enough.
      float p = scaled->ReadPixel(x, y).r, q = plain->ReadPixel(x, y).r;
      a += p, b += q, diff += std::fabs(p - q);
    }
  ASSERT_GT(b, 100);
  EXPECT_NEAR(a / b, 1, 0.05);
  EXPECT_LT(diff / b, 0.1);
}

}  // namespace

/*
 * Checks the triangles that BuildShape makes for image shapes and the part of them that CutToFill
 * keeps for a fill amount. The helpers build or cut a shape in one fixed box and boil the result
 * down to an area, a centroid or a bounds check, so the tests compare measures and hardly depend
 * on the order of vertices. Points are read in threes, one triangle each, and y grows upwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ui/ImageGeometry.h"

using namespace engine;

namespace {
const Rect kBox{-50, -25, 100, 50};  // 100 x 50 around the origin

std::vector<Vec2> Shape(ImageShape s, ShapeParams p = {}) {
  std::vector<Vec2> out;
  BuildShape(s, kBox, p, out);
  return out;
}

std::vector<Vec2> Filled(ImageShape s, FillSpec f) {
  std::vector<Vec2> out;
  CutToFill(Shape(s), kBox, f, out);
  return out;
}

// Weights the middle of each triangle by its area and divides by the total. An empty list, or one
// with no area, gives the zero vector instead of a division by zero.
Vec2 Centroid(const std::vector<Vec2>& tris) {
  Vec2 sum;
  float area = 0;
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    std::vector<Vec2> one(tris.begin() + i, tris.begin() + i + 3);
    float a = TrianglesArea(one);
    sum += (tris[i] + tris[i + 1] + tris[i + 2]) * (a / 3);
    area += a;
  }
  return area > 0 ? sum / area : Vec2{};
}

// Bottom() serves as the upper limit of y here, since the rectangle's y is its smallest value. The
// small margin allows for float rounding on the edges.
bool Inside(const std::vector<Vec2>& tris, const Rect& r) {
  for (Vec2 p : tris)
    if (p.x < r.x - 1e-3f || p.x > r.Right() + 1e-3f || p.y < r.y - 1e-3f ||
        p.y > r.Bottom() + 1e-3f)
      return false;
  return true;
}
}  // namespace

TEST(ImageGeometryTest, ShapesCoverWhatTheirGeometrySays) {
  ShapeParams p;
  // An inscribed polygon with 256 sides misses about 0.01 percent of its ellipse, well within the
  // 0.2 percent allowed to the curved shapes below.
  p.segments = 256;
  p.thickness = 10;
  p.cornerRadius = 10;
  // The ellipse that fills the box has half axes 50 and 25. The ring takes away a smaller one with
  // 40 and 15, each less by the thickness of 10.
  const float kEllipse = kPi * 50 * 25;
  struct Case {
    ImageShape shape;
    // The tolerance is a share of the area: 0.01 on the 5000 of the rectangle allows 50.
    float area, tolerance;
  } cases[] = {
      {ImageShape::Rect, 5000, 0.01f},
      {ImageShape::Triangle, 2500, 0.01f},
      {ImageShape::Circle, kEllipse, 0.002f},
      {ImageShape::Ring, kEllipse - kPi * 40 * 15, 0.002f},
      {ImageShape::RoundedRect, 5000 - (4 - kPi) * 100, 0.002f},
      // Shaft 55 x 18 plus a head of 45 x 50 / 2.
      {ImageShape::Arrow, 55 * 18 + 45 * 25, 0.01f},
  };
  for (const Case& c : cases) {
    auto tris = Shape(c.shape, p);
    EXPECT_NEAR(TrianglesArea(tris), c.area, c.area * c.tolerance) << int(c.shape);
    EXPECT_TRUE(Inside(tris, kBox)) << int(c.shape);
  }
  // These two are held to a range, 1000 to 4000 of the box's 5000, instead of an exact area.
  for (ImageShape s : {ImageShape::Star, ImageShape::Heart}) {
    auto tris = Shape(s, p);
    float a = TrianglesArea(tris);
    EXPECT_GT(a, 5000 * 0.2f) << int(s);
    EXPECT_LT(a, 5000 * 0.8f) << int(s);
    EXPECT_TRUE(Inside(tris, kBox)) << int(s);
  }
  // A star's first tip points up.
  auto star = Shape(ImageShape::Star);
  // Index 1 is the second point of the first triangle, so this check does depend on the order in
  // which the star is built. The tip lies at the top edge of the box, y = 25.
  EXPECT_NEAR(star[1].x, 0, 1e-3);
  EXPECT_NEAR(star[1].y, 25, 1e-3);
  // Degenerate rectangles draw nothing rather than garbage.
  std::vector<Vec2> none;
  BuildShape(ImageShape::Circle, {0, 0, 0, 10}, p, none);
  EXPECT_TRUE(none.empty());
}

TEST(ImageGeometryTest, LinearFillsKeepTheOriginSide) {
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    // A horizontal fill of 0.3 from origin 0 keeps x from -50 to -20, whose middle is -35; origin
    // 1 keeps 20 to 50 and mirrors it.
    Vec2 centroid;
  } cases[] = {
      {FillMethod::Horizontal, 0, 0.3f, {-35, 0}},
      {FillMethod::Horizontal, 1, 0.3f, {35, 0}},
      {FillMethod::Vertical, 0, 0.5f, {0, -12.5f}},
      {FillMethod::Vertical, 1, 0.5f, {0, 12.5f}},
  };
  for (const Case& c : cases) {
    auto tris = Filled(ImageShape::Rect, {c.method, c.origin, true, c.amount});
    EXPECT_NEAR(TrianglesArea(tris), 5000 * c.amount, 0.5f);
    Vec2 m = Centroid(tris);
    EXPECT_NEAR(m.x, c.centroid.x, 0.01);
    EXPECT_NEAR(m.y, c.centroid.y, 0.01);
  }
}

TEST(ImageGeometryTest, RadialFillSweepsFromItsOrigin) {
  // Eighths of a rectangle from its centre are equal triangles, so the area
  // shown is exactly the fill amount at every eighth, past a half turn too.
  for (float amount : {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.875f}) {
    auto tris = Filled(ImageShape::Rect, {FillMethod::Radial360, 0, true, amount});
    EXPECT_NEAR(TrianglesArea(tris), 5000 * amount, 0.5f) << amount;
  }
  struct Case {
    // The cases read 0 as bottom, 1 as right, 2 as top and 3 as left.
    int origin;
    bool clockwise;
    float sx, sy;  // signs of the filled quarter's centroid
  } cases[] = {
      {0, true, -1, -1},  // from the bottom, clockwise: the bottom-left quarter
      {0, false, 1, -1}, {1, true, 1, -1}, {2, true, 1, 1}, {3, false, -1, -1},
  };
  for (const Case& c : cases) {
    Vec2 m =
        Centroid(Filled(ImageShape::Rect, {FillMethod::Radial360, c.origin, c.clockwise, 0.25f}));
    // A quarter of the box has its centroid 25 and 12.5 away from the centre, so the product with
    // the right sign is well above 1 and with the wrong sign negative.
    EXPECT_GT(m.x * c.sx, 1) << c.origin << c.clockwise;
    EXPECT_GT(m.y * c.sy, 1) << c.origin << c.clockwise;
  }
  // A radial fill cuts curved shapes too: half a circle is half its area.
  auto circle = Shape(ImageShape::Circle);
  auto half = Filled(ImageShape::Circle, {FillMethod::Radial360, 2, true, 0.5f});
  EXPECT_NEAR(TrianglesArea(half), TrianglesArea(circle) / 2, 1);
}

TEST(ImageGeometryTest, FillEnds) {
  float full = TrianglesArea(Shape(ImageShape::Star));
  for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360}) {
    EXPECT_TRUE(Filled(ImageShape::Star, {m, 0, true, 0}).empty());
    EXPECT_TRUE(Filled(ImageShape::Star, {m, 0, true, -1}).empty());
    // NaN fails every ordered comparison, so a plain test for amount <= 0 would let it through; it
    // has to count as empty too.
    EXPECT_TRUE(
        Filled(ImageShape::Star, {m, 0, true, std::numeric_limits<float>::quiet_NaN()}).empty());
    EXPECT_NEAR(TrianglesArea(Filled(ImageShape::Star, {m, 0, true, 1})), full, 1e-2);
    // An amount above 1 shows the whole shape, just as 1 does.
    EXPECT_NEAR(TrianglesArea(Filled(ImageShape::Star, {m, 0, true, 7})), full, 1e-2);
  }
}

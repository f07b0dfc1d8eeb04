#pragma once
// Shapes of UI images as triangles in the image's own space (y up), and the
// cut that shows only the filled part of an image.
#include <cstdint>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace engine {

enum class ImageShape : std::uint8_t {
  Rect,
  RoundedRect,
  Circle,
  Ring,
  Star,
  Arrow,
  Triangle,
  Heart
};
enum class ImageType : std::uint8_t { Simple, Filled };
// Origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
// Radial360 0 bottom, 1 right, 2 top, 3 left.
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial360 };

struct ShapeParams {
  float cornerRadius = 16;   // RoundedRect, UI units
  float thickness = 20;      // Ring, UI units
  int points = 5;            // Star tips
  float innerRatio = 0.45f;  // Star: inner radius over outer
  int segments = 40;         // curves: segments of a full turn
};

struct FillSpec {
  FillMethod method = FillMethod::Horizontal;
  int origin = 0;
  bool clockwise = true;
  float amount = 1;
};

// Appends the shape filling rect r, three points per triangle.
void BuildShape(ImageShape shape, const Rect& r, const ShapeParams& p, std::vector<Vec2>& out);
// Keeps the part of the triangles that the fill shows (rect r is the image's
// rectangle) and appends it to out as triangles.
void CutToFill(const std::vector<Vec2>& tris, const Rect& r, const FillSpec& fill,
               std::vector<Vec2>& out);
// Total area of triangles (tests).
float TrianglesArea(const std::vector<Vec2>& tris);

}  // namespace engine

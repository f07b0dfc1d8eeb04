#pragma once
// Direct drawing into the offscreen ARGB8888 surface. SDL's software
// renderer spends several nanoseconds a pixel on blended fills and triangles
// and a fixed cost per rectangle; writing the rows here is many times faster.
// Whatever SDL has queued is flushed first, so the order of drawing holds.
#include <SDL.h>

#include <cstdint>

namespace engine::detail {

struct PixelTarget {
  std::uint32_t* pixels = nullptr;
  int stride = 0;  // in pixels
  int width = 0, height = 0;
  SDL_Rect clip{0, 0, 0, 0};  // already inside the surface
  // Drawing coordinates to pixels: p * scale + offset (a logical size letterboxes).
  float scale = 1, offsetX = 0, offsetY = 0;
  SDL_FPoint Map(SDL_FPoint p) const { return {p.x * scale + offsetX, p.y * scale + offsetY}; }
  SDL_FRect Map(SDL_FRect r) const {
    return {r.x * scale + offsetX, r.y * scale + offsetY, r.w * scale, r.h * scale};
  }
  bool Identity() const { return scale == 1 && offsetX == 0 && offsetY == 0; }
};

// Where a logical size puts its view on a width x height output: the scale and
// the letterboxed view in pixels, as SDL's renderer lays it out.
struct LogicalView {
  float scale = 1;
  SDL_Rect view{0, 0, 0, 0};
};
LogicalView FitLogical(int width, int height, int logicalW, int logicalH);

void FillAll(const PixelTarget& t, SDL_Color c);
// The rectangle, in pixels, set to c as it is (no blending).
void SetRect(const PixelTarget& t, SDL_Rect r, SDL_Color c);
// One row [x0, x1) of y in colour c (blended by its alpha), inside the clip.
void FillRow(const PixelTarget& t, int y, int x0, int x1, SDL_Color c);
// n pixels blended towards c (alpha c.a, 1..254); the vector path where the
// target has one. BlendRowScalar is the portable form it must match exactly.
void BlendRow(std::uint32_t* px, int n, SDL_Color c);
void BlendRowScalar(std::uint32_t* px, int n, SDL_Color c);
void FillConvex(const PixelTarget& t, const SDL_FPoint* p, int n, SDL_Color c);
// A triangle with colours interpolated across it.
void ShadeTriangle(const PixelTarget& t, const SDL_Vertex* const tri[3]);

// Coverage, one byte a pixel, row by row (a rendered string's alpha).
struct AlphaMask {
  const std::uint8_t* alpha = nullptr;
  int width = 0, height = 0;
};
// The mask stretched over dst (bilinear when it is scaled or off the pixel
// grid), in colour c weighted by coverage, inside the clip.
void BlendMask(const PixelTarget& t, const AlphaMask& m, SDL_FRect dst, SDL_Color c);

}  // namespace engine::detail

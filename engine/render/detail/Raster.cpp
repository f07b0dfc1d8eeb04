/*
 * Draws by writing 32-bit pixels directly, with alpha in the top byte, then red, green and blue.
 * Polygons and shaded triangles are cut into rows by ScanConvex and each row is trimmed to the
 * target's clip before it is written or blended; masks trim their rectangle once instead. FillAll
 * and SetRect replace pixels and heed the buffer's bounds but not the clip. FitLogical works out
 * the scale and the letterboxed view for a logical size.
 */
#include "engine/render/detail/Raster.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/detail/Spans.h"

namespace engine::detail {

namespace {

inline std::uint32_t Pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// x / 255, exact for 0 .. 255 * 255.
inline std::uint32_t Div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// SDL's "blend" mode: rgb = src * a + dst * (1 - a), alpha = a + dst * (1 - a).
inline std::uint32_t Blend(std::uint32_t dst, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                           std::uint32_t a) {
  std::uint32_t ia = 255 - a;
  std::uint32_t da = dst >> 24, dr = (dst >> 16) & 0xFF, dg = (dst >> 8) & 0xFF, db = dst & 0xFF;
  return Pack(a + Div255(da * ia), Div255(r * a + dr * ia), Div255(g * a + dg * ia),
              Div255(b * a + db * ia));
}

// Trims the half-open span x0 .. x1 in place and returns false when nothing is left. The clip is
// the one bound checked here, so it must lie inside the buffer.
bool ClipRow(const PixelTarget& t, int y, int& x0, int& x1) {
  if (y < t.clip.y || y >= t.clip.y + t.clip.h) return false;
  x0 = std::max(x0, t.clip.x);
  x1 = std::min(x1, t.clip.x + t.clip.w);
  return x1 > x0;
}

}  // namespace

LogicalView FitLogical(int width, int height, int logicalW, int logicalH) {
  LogicalView v;
  v.view = {0, 0, width, height};
  if (logicalW <= 0 || logicalH <= 0 || width <= 0 || height <= 0) return v;
  // The same sums as SDL 2's letterbox, in the same float precision.
  float want = float(logicalW) / float(logicalH), real = float(width) / float(height);
  // Logical 1080 x 1920 on a 1080 x 2400 surface is relatively wider, so the scale is 1 and the
  // view 1920 high with 240 pixels above. On 1920 x 1080 the scale is 0.5625 and the view 607
  // wide, starting at x 656.
  if (std::fabs(want - real) < 0.0001f) {
    v.scale = float(width) / float(logicalW);
  } else if (want > real) {
    v.scale = float(width) / float(logicalW);
    v.view.h = int(std::floor(double(logicalH) * v.scale));
    v.view.y = (height - v.view.h) / 2;
  } else {
    v.scale = float(height) / float(logicalH);
    v.view.w = int(std::floor(double(logicalW) * v.scale));
    v.view.x = (width - v.view.w) / 2;
  }
  return v;
}

void FillAll(const PixelTarget& t, SDL_Color c) {
  std::uint32_t v = Pack(c.a, c.r, c.g, c.b);
  for (int y = 0; y < t.height; ++y)
    std::fill_n(t.pixels + std::ptrdiff_t(y) * t.stride, t.width, v);
}

void SetRect(const PixelTarget& t, SDL_Rect r, SDL_Color c) {
  std::uint32_t v = Pack(c.a, c.r, c.g, c.b);
  int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.w, t.width);
  int y0 = std::max(r.y, 0), y1 = std::min(r.y + r.h, t.height);
  for (int y = y0; y < y1 && x1 > x0; ++y)
    std::fill(t.pixels + std::ptrdiff_t(y) * t.stride + x0,
              t.pixels + std::ptrdiff_t(y) * t.stride + x1, v);
}

// Two channels at once, 16 bits each: red and blue in one word, alpha and
// green in another. Each lane's sum stays under 2^16, so the packed x / 255
// is exactly Div255 of each lane.
void BlendRowScalar(std::uint32_t* px, int n, SDL_Color c) {
  const std::uint32_t a = c.a, ia = 255 - a;
  // Alpha blends as a + da * (1 - a): a * 255 in its lane divides back to a.
  const std::uint32_t rb = (std::uint32_t(c.r) * a << 16) | (std::uint32_t(c.b) * a);
  const std::uint32_t ag = (255u * a << 16) | (std::uint32_t(c.g) * a);
  auto div255 = [](std::uint32_t x) {
    // The mask keeps the upper lane's low bits from leaking into the lower lane before the add.
    return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  };
  for (int i = 0; i < n; ++i) {
    std::uint32_t d = px[i];
    // For one channel, 100 under 200 at alpha 128 sums to 100 * 127 + 200 * 128 = 38300, which
    // divides to 150.
    std::uint32_t lo = div255((d & 0x00FF00FFu) * ia + rb);
    std::uint32_t hi = div255(((d >> 8) & 0x00FF00FFu) * ia + ag);
    px[i] = lo | (hi << 8);
  }
}

void BlendRow(std::uint32_t* px, int n, SDL_Color c) {
#if defined(__SSE2__)
  if (n < 8) return BlendRowScalar(px, n, c);  // short rows: not worth the set-up
  // Four pixels a step, each channel in 16 bits: d * (255 - a) + s * a, / 255.
  const std::uint16_t a = c.a, ia = std::uint16_t(255 - a);
  const __m128i vIa = _mm_set1_epi16(short(ia));
  // Per pixel, low to high: b, g, r, alpha (alpha: 255 * a, see above).
  const __m128i vSrc = _mm_setr_epi16(short(c.b * a), short(c.g * a), short(c.r * a),
                                      short(255 * a), short(c.b * a), short(c.g * a),
                                      short(c.r * a), short(255 * a));
  const __m128i one = _mm_set1_epi16(1), zero = _mm_setzero_si128();
  auto blend = [&](__m128i d16) {
    // Sums reach 65025, past a signed short, but the wrapped bits are the same and the logical
    // shifts read them as unsigned.
    __m128i x = _mm_add_epi16(_mm_mullo_epi16(d16, vIa), vSrc);
    x = _mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8));
    return _mm_srli_epi16(x, 8);
  };
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    // A span can start at any pixel, so the load and store must be the unaligned kind.
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i));
    __m128i lo = blend(_mm_unpacklo_epi8(d, zero));
    __m128i hi = blend(_mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i), _mm_packus_epi16(lo, hi));
  }
  // The zero to three pixels left over. Both versions round alike, so no seam shows where they
  // meet.
  BlendRowScalar(px + i, n - i, c);
#else
  BlendRowScalar(px, n, c);
#endif
}

void FillRow(const PixelTarget& t, int y, int x0, int x1, SDL_Color c) {
  if (c.a == 0 || !ClipRow(t, y, x0, x1)) return;
  std::uint32_t* row = t.pixels + std::ptrdiff_t(y) * t.stride;
  if (c.a == 255) {
    std::fill(row + x0, row + x1, Pack(255, c.r, c.g, c.b));
    return;
  }
  BlendRow(row + x0, x1 - x0, c);
}

void FillConvex(const PixelTarget& t, const SDL_FPoint* p, int n, SDL_Color c) {
  if (c.a == 0) return;
  // The scan is bounded by the whole buffer; FillRow then narrows each row to the clip.
  ScanConvex(p, n, t.width, t.height, [&](int y, int x0, int x1) { FillRow(t, y, x0, x1, c); });
}

void ShadeTriangle(const PixelTarget& t, const SDL_Vertex* const tri[3]) {
  const SDL_FPoint& p0 = tri[0]->position;
  const SDL_FPoint& p1 = tri[1]->position;
  const SDL_FPoint& p2 = tri[2]->position;
  double e1x = p1.x - p0.x, e1y = p1.y - p0.y, e2x = p2.x - p0.x, e2y = p2.y - p0.y;
  double det = e1x * e2y - e2x * e1y;
  // Twice the signed area: either winding passes, while a triangle with no area, or a NaN corner,
  // would make the divisions below meaningless.
  if (!(std::fabs(det) > 1e-9)) return;
  // Each channel is a plane over the triangle: c0 + ddx * (x - x0) + ddy * (y - y0).
  float c0[4], ddx[4], ddy[4];
  const SDL_Color* cs[3] = {&tri[0]->color, &tri[1]->color, &tri[2]->color};
  bool opaque = cs[0]->a == 255 && cs[1]->a == 255 && cs[2]->a == 255;
  for (int k = 0; k < 4; ++k) {
    auto ch = [k](const SDL_Color* c) {
      return float(k == 0 ? c->r : k == 1 ? c->g : k == 2 ? c->b : c->a);
    };
    double d1 = ch(cs[1]) - ch(cs[0]), d2 = ch(cs[2]) - ch(cs[0]);
    c0[k] = ch(cs[0]);
    // Solves the two edge equations for the slopes. With one corner 10 pixels right and 100
    // redder, and the other 10 pixels down and equally red, det is 100, ddx is 10 and ddy is 0.
    ddx[k] = float((d1 * e2y - d2 * e1y) / det);
    ddy[k] = float((d2 * e1x - d1 * e2x) / det);
  }
  SDL_FPoint p[3] = {p0, p1, p2};
  ScanConvex(p, 3, t.width, t.height, [&](int y, int x0, int x1) {
    if (!ClipRow(t, y, x0, x1)) return;
    std::uint32_t* row = t.pixels + std::ptrdiff_t(y) * t.stride;
    // Colours are taken at pixel centres, from the x0 that ClipRow may have moved, so a clipped
    // row starts with the right shade.
    float fx = float(x0) + 0.5f - p0.x, fy = float(y) + 0.5f - p0.y;
    float c[4];
    for (int k = 0; k < 4; ++k) c[k] = c0[k] + ddx[k] * fx + ddy[k] * fy;
    // Float steps can drift slightly past the range, and a negative float must not be converted to
    // unsigned, so the clamp comes first.
    auto q = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
    for (int x = x0; x < x1; ++x) {
      std::uint32_t r = q(c[0]), g = q(c[1]), b = q(c[2]);
      if (opaque) {
        row[x] = Pack(255, r, g, b);
      } else {
        std::uint32_t a = q(c[3]);
        if (a) row[x] = Blend(row[x], r, g, b, a);
      }
      for (int k = 0; k < 4; ++k) c[k] += ddx[k];
    }
  });
}

void BlendMask(const PixelTarget& t, const AlphaMask& m, SDL_FRect dst, SDL_Color c) {
  if (c.a == 0 || !m.alpha || m.width <= 0 || m.height <= 0 || !(dst.w > 0) || !(dst.h > 0)) return;
  // Rounding outwards takes in pixels the rectangle covers partly; the clip then limits the reach.
  int x0 = std::max(t.clip.x, int(std::floor(dst.x)));
  int x1 = std::min(t.clip.x + t.clip.w, int(std::ceil(dst.x + dst.w)));
  int y0 = std::max(t.clip.y, int(std::floor(dst.y)));
  int y1 = std::min(t.clip.y + t.clip.h, int(std::ceil(dst.y + dst.h)));
  if (x0 >= x1 || y0 >= y1) return;
  auto at = [&](int x, int y) -> std::uint32_t {
    return x < 0 || y < 0 || x >= m.width || y >= m.height
               ? 0
               : m.alpha[std::ptrdiff_t(y) * m.width + x];
  };
  auto put = [&](std::uint32_t* px, std::uint32_t coverage) {
    // Coverage 128 under a tint alpha of 128 blends at 64.
    std::uint32_t a = Div255(coverage * c.a);
    if (a) *px = Blend(*px, c.r, c.g, c.b, a);
  };
  // Unscaled on whole pixels: the mask as it is.
  if (dst.w == float(m.width) && dst.h == float(m.height) && dst.x == std::floor(dst.x) &&
      dst.y == std::floor(dst.y)) {
    int ox = int(dst.x), oy = int(dst.y);
    for (int y = y0; y < y1; ++y) {
      std::uint32_t* row = t.pixels + std::ptrdiff_t(y) * t.stride;
      // Shifted back by `ox` so that target x indexes the mask row directly. x0 is never left of
      // `ox`, so no read falls before the row.
      const std::uint8_t* src = m.alpha + std::ptrdiff_t(y - oy) * m.width - ox;
      for (int x = x0; x < x1; ++x)
        if (src[x]) put(row + x, src[x]);
    }
    return;
  }
  // Bilinear in 8-bit fractions, stepping in 16.16 fixed point from one
  // pixel left of the mask (so the steps never go negative); outside the mask
  // counts as empty.
  float kx = float(m.width) / dst.w, ky = float(m.height) / dst.h;
  auto fixed = [](float v) { return std::int64_t(std::llround(double(v) * 65536.0)); };
  std::int64_t stepX = fixed(kx);
  // Half a mask pixel comes off for the centre and one is added for the bias. A mask 10 wide drawn
  // 20 wide starts at 0.5 * 0.5 + 0.5 = 0.75: column -1, which is empty, weighs a quarter and
  // column 0 three quarters.
  std::int64_t startX = fixed((float(x0) + 0.5f - dst.x) * kx + 0.5f);
  for (int y = y0; y < y1; ++y) {
    std::int64_t v = fixed((float(y) + 0.5f - dst.y) * ky + 0.5f);
    // Below zero the sample lies more than one pixel outside the mask, where all four neighbours
    // are empty.
    if (v < 0) continue;
    int sy = int(v >> 16) - 1;
    std::uint32_t fy = std::uint32_t(v >> 8) & 0xFF;
    std::uint32_t* row = t.pixels + std::ptrdiff_t(y) * t.stride;
    std::int64_t u = startX;
    for (int x = x0; x < x1; ++x, u += stepX) {
      if (u < 0) continue;
      int sx = int(u >> 16) - 1;
      std::uint32_t fx = std::uint32_t(u >> 8) & 0xFF;
      std::uint32_t a00 = at(sx, sy), a10 = at(sx + 1, sy);
      std::uint32_t a01 = at(sx, sy + 1), a11 = at(sx + 1, sy + 1);
      if ((a00 | a10 | a01 | a11) == 0) continue;
      std::uint32_t top = a00 * (256 - fx) + a10 * fx;
      std::uint32_t bottom = a01 * (256 - fx) + a11 * fx;
      // The weights in each direction sum to 256, so the total is scaled by 65536. Adding half of
      // that rounds to nearest, and full coverage comes back as exactly 255.
      std::uint32_t coverage = (top * (256 - fy) + bottom * fy + (1u << 15)) >> 16;
      if (coverage) put(row + x, coverage);
    }
  }
}

}  // namespace engine::detail

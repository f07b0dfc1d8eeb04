// The shape helpers on top of FillPolygon / the triangle path.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/detail/DeviceImpl.h"

namespace engine {

namespace {

// Enough segments for a smooth edge at this radius without wasting triangles.
int Segments(float radius, float sweepDeg = 360) {
  // Example: radius 10 gives int(6) + 10 = 16 segments for a full turn; radius 3 gives 11, raised
  // to 12; from a radius of about 104 the count stays at 72.
  int full = std::clamp(int(radius * 0.6f) + 10, 12, 72);
  // A partial sweep takes its share, so 90 degrees of 16 segments is 4. The floor of 3 keeps a
  // thin slice from collapsing to nothing.
  return std::max(3, int(std::ceil(full * std::fabs(sweepDeg) / 360.0f)));
}

// Screen angle: 0 up, clockwise (y is down).
Vec2 OnCircle(Vec2 c, float r, float deg) {
  float a = deg * kDeg2Rad;
  // Sine goes to x and minus cosine to y, so 0 degrees lands at (c.x, c.y - r) and 90 at (c.x + r,
  // c.y).
  return {c.x + std::sin(a) * r, c.y - std::cos(a) * r};
}

}  // namespace

void RenderDevice::FillRect(Rect r, Color color) {
  if (r.w <= 0 || r.h <= 0) return;
  Vec2 p[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
  FillPolygon(p, 4, color);
}

void RenderDevice::DrawRectOutline(Rect r, float width, Color color) {
  if (width <= 0) return;
  FillRect({r.x, r.y, r.w, width}, color);
  FillRect({r.x, r.y + r.h - width, r.w, width}, color);
  // The side bars stop short of the top and bottom bars, so a translucent colour blends once at
  // the corners. With h = 50 and width 5 they are 40 high; with h = 8 the height is -2 and
  // FillRect drops them.
  FillRect({r.x, r.y + width, width, r.h - 2 * width}, color);
  FillRect({r.x + r.w - width, r.y + width, width, r.h - 2 * width}, color);
}

void RenderDevice::DrawLine(Vec2 a, Vec2 b, float width, Color color) {
  Vec2 d = b - a;
  float len = d.Length();
  // Also guards the division by len below.
  if (len < 1e-6f || width <= 0) return;
  // Perpendicular to the line and half its width long: d = (10, 0) with width 4 gives n = (0, 2).
  // The ends are cut square at a and b.
  Vec2 n = Vec2(-d.y, d.x) * (width * 0.5f / len);
  Vec2 p[4] = {a + n, b + n, b - n, a - n};
  FillPolygon(p, 4, color);
}

void RenderDevice::FillCircle(Vec2 center, float radius, Color color) {
  if (radius <= 0) return;
  // Scratch shared with the other shape helpers: the points hold only until the next shape refills
  // them.
  auto& pts = m_impl->points;
  int n = Segments(radius);
  pts.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) pts[i] = OnCircle(center, radius, 360.0f * float(i) / float(n));
  FillPolygon(pts.data(), n, color);
}

void RenderDevice::FillArc(Vec2 center, float radius, float startDeg, float sweepDeg, Color color) {
  if (radius <= 0 || sweepDeg == 0) return;
  // More than a full turn would lay triangles over each other and blend a translucent colour
  // twice. The sign survives, so a negative sweep runs counter-clockwise.
  sweepDeg = std::clamp(sweepDeg, -360.0f, 360.0f);
  auto& pts = m_impl->points;
  int n = Segments(radius, sweepDeg);
  // The centre plus n + 1 rim points, because an open arc needs both of its ends.
  pts.resize(std::size_t(n) + 2);
  pts[0] = center;
  for (int i = 0; i <= n; ++i)
    pts[i + 1] = OnCircle(center, radius, startDeg + sweepDeg * float(i) / float(n));
  // A fan from the centre covers any sweep, convex or not.
  m_impl->FanPoints(pts.data(), n + 2, color, Width(), Height(), std::fabs(sweepDeg) <= 180);
}

void RenderDevice::FillRing(Vec2 center, float innerRadius, float outerRadius, Color color) {
  if (outerRadius <= 0 || innerRadius >= outerRadius) return;
  // At radius 0 the inner vertices all fall on the centre and the ring becomes a full disc.
  innerRadius = std::max(0.0f, innerRadius);
  SDL_Color c = detail::ToSdl(color);
  int n = Segments(outerRadius);
  auto& v = m_impl->verts;
  auto& idx = m_impl->indices;
  // Outer and inner vertices alternate: outer i sits at 2i, inner i at 2i + 1.
  v.resize(std::size_t(n) * 2);
  idx.clear();
  for (int i = 0; i < n; ++i) {
    float deg = 360.0f * float(i) / float(n);
    Vec2 o = OnCircle(center, outerRadius, deg), in = OnCircle(center, innerRadius, deg);
    v[2 * i] = {{o.x, o.y}, c, {0, 0}};
    v[2 * i + 1] = {{in.x, in.y}, c, {0, 0}};
    int j = (i + 1) % n;
    // Two triangles fill the quad between spokes i and j. With n = 12 the last spoke, i = 11,
    // wraps to j = 0 and gives 22, 0, 23 and 23, 0, 1.
    int q[6] = {2 * i, 2 * j, 2 * i + 1, 2 * i + 1, 2 * j, 2 * j + 1};
    idx.insert(idx.end(), q, q + 6);
  }
  m_impl->Submit(v.data(), int(v.size()), idx.data(), int(idx.size()), nullptr, Width(), Height());
}

void RenderDevice::FillRoundedRect(Rect r, float radius, Color color) {
  if (r.w <= 0 || r.h <= 0) return;
  // Past half the shorter side the corners would cross. A 100 x 20 rect with radius 50 gets 10, a
  // pill shape.
  radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
  if (radius < 0.5f) {
    FillRect(r, color);
    return;
  }
  int per = std::max(2, Segments(radius, 90));
  auto& pts = m_impl->points;
  pts.clear();
  // Corner centres clockwise from top-right; each arc sweeps 90 degrees.
  const Vec2 centres[4] = {{r.x + r.w - radius, r.y + radius},
                           {r.x + r.w - radius, r.y + r.h - radius},
                           {r.x + radius, r.y + r.h - radius},
                           {r.x + radius, r.y + radius}};
  // Both ends of each arc are emitted; the straight sides are the edges joining one arc's last
  // point to the next arc's first.
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i <= per; ++i)
      pts.push_back(OnCircle(centres[k], radius, 90.0f * float(k) + 90.0f * float(i) / float(per)));
  FillPolygon(pts.data(), int(pts.size()), color);
}

void RenderDevice::FillStar(Vec2 center, float outerRadius, float innerRadius, int points,
                            Color color, float rotationDeg) {
  if (points < 2 || outerRadius <= 0) return;
  auto& pts = m_impl->points;
  int n = points * 2;
  pts.resize(std::size_t(n) + 2);
  pts[0] = center;
  for (int i = 0; i <= n; ++i) {
    float rad = (i % 2 == 0) ? outerRadius : innerRadius;
    // Tips and notches alternate every 180 / points degrees, 36 for five tips. The last pass, i =
    // n, returns to the first tip and closes the fan.
    pts[i + 1] = OnCircle(center, rad, rotationDeg + 180.0f * float(i) / float(points));
  }
  m_impl->FanPoints(pts.data(), n + 2, color, Width(), Height(), false);  // a fan from the centre
}

void RenderDevice::FillArrow(Rect r, float directionDeg, Color color) {
  if (r.w <= 0 || r.h <= 0) return;
  Vec2 c = r.Center();
  float a = directionDeg * kDeg2Rad;
  Vec2 ax{std::cos(a), std::sin(a)}, ay{-ax.y, ax.x};
  // Along the direction the arrow spans the rect's extent in that direction.
  float len = std::fabs(ax.x) * r.w + std::fabs(ax.y) * r.h;
  // For a 100 x 40 rect, pointing right gives len 100 and wid 40; pointing down swaps them.
  float wid = std::fabs(ay.x) * r.w + std::fabs(ay.y) * r.h;
  // With len 100 and wid 40 the shaft runs from -50 to 5 along the axis, 8.8 to either side of it,
  // and the head from 5 to 50. They share an edge without overlapping, so translucent arrows blend
  // evenly.
  float half = len * 0.5f, headLen = len * 0.45f, shaft = wid * 0.22f;
  auto at = [&](float u, float v) { return c + ax * u + ay * v; };
  Vec2 body[4] = {at(-half, -shaft), at(half - headLen, -shaft), at(half - headLen, shaft),
                  at(-half, shaft)};
  Vec2 head[3] = {at(half - headLen, -wid * 0.5f), at(half, 0), at(half - headLen, wid * 0.5f)};
  FillPolygon(body, 4, color);
  FillPolygon(head, 3, color);
}

namespace {

// A 4 x 4 ordered-dither threshold, in steps of 1/16 of a colour level around 0.
constexpr float kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

inline std::uint32_t Dithered(const float rgb[3], int x, int y) {
  // Offsets run from 1/32 to 31/32, so flooring rounds up in proportion to the fraction: at level
  // 100.25, 4 of the 16 cells give 101 and the rest 100.
  const float d = (kBayer[y & 3][x & 3] + 0.5f) / 16.0f;
  std::uint32_t out = 0xFF000000u;
  for (int c = 0; c < 3; ++c) {
    float v = std::floor(rgb[c] * 255.0f + d);
    // Clamped before the cast, since converting an out-of-range float to an unsigned integer is
    // undefined.
    std::uint32_t b = v <= 0 ? 0u : v >= 255 ? 255u : std::uint32_t(v);
    out |= b << (16 - 8 * c);
  }
  return out;
}

inline void Mix(Color top, Color bottom, float t, float rgb[3]) {
  rgb[0] = top.r + (bottom.r - top.r) * t;
  rgb[1] = top.g + (bottom.g - top.g) * t;
  rgb[2] = top.b + (bottom.b - top.b) * t;
}

}  // namespace

void RenderDevice::FillGradientRect(Rect r, Color top, Color bottom) {
  // Written as negated comparisons so that NaN sizes are rejected too.
  if (!(r.w > 0) || !(r.h > 0)) return;
  auto& impl = *m_impl;
  if (impl.Direct()) {
    detail::PixelTarget t = impl.Pixels();
    SDL_FRect m = t.Map(SDL_FRect{r.x, r.y, r.w, r.h});
    const int x0 = std::max(t.clip.x, int(std::lround(m.x)));
    const int x1 = std::min(t.clip.x + t.clip.w, int(std::lround(m.x + m.w)));
    const int y0 = std::max(t.clip.y, int(std::lround(m.y)));
    const int y1 = std::min(t.clip.y + t.clip.h, int(std::lround(m.y + m.h)));
    for (int y = y0; y < y1; ++y) {
      float rgb[3];
      // Sampled at the pixel's centre and measured from the unclipped rect, so clipping hides rows
      // without shifting the colours of those left.
      Mix(top, bottom, std::clamp((float(y) + 0.5f - m.y) / m.h, 0.0f, 1.0f), rgb);
      std::uint32_t* row = t.pixels + std::ptrdiff_t(y) * t.stride;
      // The dither repeats every four pixels: four values fill the row.
      std::uint32_t four[4];
      for (int k = 0; k < 4; ++k) four[k] = Dithered(rgb, k, y);
      // Indexed by the target's x, not the rect's, so the pattern stays aligned between
      // neighbouring rects.
      for (int x = x0; x < x1; ++x) row[x] = four[x & 3];
    }
    return;
  }
  // Through SDL: one dithered tile as tall as the rect, repeated across it.
  const int h = std::clamp(int(std::lround(r.h)), 1, 4096);
  const SDL_Color ct = detail::ToSdl(top), cb = detail::ToSdl(bottom);
  auto same = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
  // One tile is kept, keyed by height and the two 8-bit colours; moving or widening the rect
  // reuses it, while alternating between two gradients rebuilds it each time.
  if (!impl.gradient || impl.gradientHeight != h || !same(impl.gradientTop, ct) ||
      !same(impl.gradientBottom, cb)) {
    if (impl.gradient) SDL_DestroyTexture(impl.gradient);
    impl.gradient = SDL_CreateTexture(impl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STATIC, kGradientTile, h);
    // The old tile is already gone and the pointer is null, so the next call tries again.
    if (!impl.gradient) return;
    std::vector<std::uint32_t> px(std::size_t(kGradientTile) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
      float rgb[3];
      Mix(top, bottom, (float(y) + 0.5f) / float(h), rgb);
      for (int x = 0; x < kGradientTile; ++x)
        px[std::size_t(y) * kGradientTile + std::size_t(x)] = Dithered(rgb, x, y);
    }
    SDL_UpdateTexture(impl.gradient, nullptr, px.data(), kGradientTile * 4);
    // Copies replace what is under them, as the direct path's writes do.
    SDL_SetTextureBlendMode(impl.gradient, SDL_BLENDMODE_NONE);
    impl.gradientTop = ct;
    impl.gradientBottom = cb;
    impl.gradientHeight = h;
  }
  for (float x = r.x; x < r.x + r.w; x += float(kGradientTile)) {
    // The last tile is cut to fit: a width of 150 draws 64, 64 and 22. Since 64 is a multiple of
    // 4, the dither continues across the seams.
    const float w = std::min(float(kGradientTile), r.x + r.w - x);
    SDL_Rect src{0, 0, int(std::lround(w)), h};
    SDL_FRect dst{x, r.y, w, r.h};
    // A remainder under half a pixel rounds to an empty source and is skipped.
    if (src.w > 0) SDL_RenderCopyF(impl.renderer, impl.gradient, &src, &dst);
  }
}

}  // namespace engine

// The shape helpers on top of FillPolygon / the triangle path.
#include <algorithm>
#include <cmath>

#include "engine/render/RenderDevice.h"
#include "engine/render/detail/DeviceImpl.h"

namespace engine {

namespace {

// Enough segments for a smooth edge at this radius without wasting triangles.
int Segments(float radius, float sweepDeg = 360) {
  // The count grows with radius between 12 and 72: radius 10 gives 16, and everything from about
  // 104 up gets 72.
  int full = std::clamp(int(radius * 0.6f) + 10, 12, 72);
  // A partial sweep takes its share of the full count: radius 100 has 70, so 90 degrees needs
  // 17.5, rounded up to 18. Taking the absolute value lets counterclockwise sweeps count alike.
  return std::max(3, int(std::ceil(full * std::fabs(sweepDeg) / 360.0f)));
}

// Screen angle: 0 up, clockwise (y is down).
Vec2 OnCircle(Vec2 c, float r, float deg) {
  float a = deg * kDeg2Rad;
  return {c.x + std::sin(a) * r, c.y - std::cos(a) * r};
}

}  // namespace

void RenderDevice::FillRect(Rect r, Color color) {
  // DrawRectOutline relies on this early return when its side bars come out with no height left.
  if (r.w <= 0 || r.h <= 0) return;
  Vec2 p[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
  FillPolygon(p, 4, color);
}

void RenderDevice::DrawRectOutline(Rect r, float width, Color color) {
  if (width <= 0) return;
  // Top and bottom bars take the full width and the side bars fit between them, so a translucent
  // colour does not blend twice at the corners.
  FillRect({r.x, r.y, r.w, width}, color);
  FillRect({r.x, r.y + r.h - width, r.w, width}, color);
  FillRect({r.x, r.y + width, width, r.h - 2 * width}, color);
  FillRect({r.x + r.w - width, r.y + width, width, r.h - 2 * width}, color);
}

void RenderDevice::DrawLine(Vec2 a, Vec2 b, float width, Color color) {
  Vec2 d = b - a;
  float len = d.Length();
  if (len < 1e-6f || width <= 0) return;
  // The perpendicular (-d.y, d.x) is as long as d, so dividing by len leaves half the width. From
  // (0,0) to (10,0) at width 4, n is (0,2) and the quad spans y -2 to 2, with flat ends at a and
  // b.
  Vec2 n = Vec2(-d.y, d.x) * (width * 0.5f / len);
  Vec2 p[4] = {a + n, b + n, b - n, a - n};
  FillPolygon(p, 4, color);
}

void RenderDevice::FillCircle(Vec2 center, float radius, Color color) {
  if (radius <= 0) return;
  auto& pts = m_impl->points;
  int n = Segments(radius);
  pts.resize(std::size_t(n));
  // Stops short of 360 degrees, as the polygon's closing edge joins the last point to the first.
  for (int i = 0; i < n; ++i) pts[i] = OnCircle(center, radius, 360.0f * float(i) / float(n));
  FillPolygon(pts.data(), n, color);
}

void RenderDevice::FillArc(Vec2 center, float radius, float startDeg, float sweepDeg, Color color) {
  if (radius <= 0 || sweepDeg == 0) return;
  sweepDeg = std::clamp(sweepDeg, -360.0f, 360.0f);
  auto& pts = m_impl->points;
  int n = Segments(radius, sweepDeg);
  // The centre plus n + 1 rim points, because both ends of the sweep are included; a full turn
  // ends on its starting point and so closes the fan.
  pts.resize(std::size_t(n) + 2);
  pts[0] = center;
  for (int i = 0; i <= n; ++i)
    pts[i + 1] = OnCircle(center, radius, startDeg + sweepDeg * float(i) / float(n));
  // A fan from the centre covers any sweep, convex or not.
  m_impl->FanPoints(pts.data(), n + 2, color, Width(), Height(), std::fabs(sweepDeg) <= 180);
}

void RenderDevice::FillRing(Vec2 center, float innerRadius, float outerRadius, Color color) {
  if (outerRadius <= 0 || innerRadius >= outerRadius) return;
  innerRadius = std::max(0.0f, innerRadius);
  SDL_Color c = detail::ToSdl(color);
  int n = Segments(outerRadius);
  auto& v = m_impl->verts;
  auto& idx = m_impl->indices;
  // Outer and inner points alternate, even indices outside and odd ones inside; with an inner
  // radius of 0 the ring becomes a disc.
  v.resize(std::size_t(n) * 2);
  idx.clear();
  for (int i = 0; i < n; ++i) {
    float deg = 360.0f * float(i) / float(n);
    Vec2 o = OnCircle(center, outerRadius, deg), in = OnCircle(center, innerRadius, deg);
    v[2 * i] = {{o.x, o.y}, c, {0, 0}};
    v[2 * i + 1] = {{in.x, in.y}, c, {0, 0}};
    // Wrapping to 0 joins the last segment to the first without duplicate vertices. Segment 0
    // yields triangles 0,2,1 and 1,2,3.
    int j = (i + 1) % n;
    int q[6] = {2 * i, 2 * j, 2 * i + 1, 2 * i + 1, 2 * j, 2 * j + 1};
    idx.insert(idx.end(), q, q + 6);
  }
  m_impl->Submit(v.data(), int(v.size()), idx.data(), int(idx.size()), nullptr, Width(), Height());
}

void RenderDevice::FillRoundedRect(Rect r, float radius, Color color) {
  if (r.w <= 0 || r.h <= 0) return;
  // Capped at half the shorter side so that opposite corners cannot overlap: 100 x 40 with radius
  // 30 uses 20, giving semicircular ends.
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
  // Corner k starts at k * 90 degrees, so the points run clockwise from the top edge. Each corner
  // includes both arc ends, and the straight sides are the edges between one corner's last point
  // and the next one's first.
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
    // Even steps are tips and odd ones notches. With 5 points a step is 36 degrees, so tips fall
    // at 0, 72, 144 and so on; step n repeats the first tip to close the fan.
    float rad = (i % 2 == 0) ? outerRadius : innerRadius;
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
  // For a 100 x 40 rect, direction 0 gives len 100 and wid 40, while direction 90 swaps them.
  float wid = std::fabs(ay.x) * r.w + std::fabs(ay.y) * r.h;
  // shaft is half the body's thickness. With len 100 and wid 40 the body runs from -50 to 5 along
  // the direction, 17.6 thick, and the head from 5 to 50.
  float half = len * 0.5f, headLen = len * 0.45f, shaft = wid * 0.22f;
  auto at = [&](float u, float v) { return c + ax * u + ay * v; };
  Vec2 body[4] = {at(-half, -shaft), at(half - headLen, -shaft), at(half - headLen, shaft),
                  at(-half, shaft)};
  Vec2 head[3] = {at(half - headLen, -wid * 0.5f), at(half, 0), at(half - headLen, wid * 0.5f)};
  // The whole outline is not convex, so it is drawn as two convex pieces that meet at the head's
  // base without overlapping.
  FillPolygon(body, 4, color);
  FillPolygon(head, 3, color);
}

}  // namespace engine

/*
 * Builds UI shapes as plain triangle lists and cuts such lists down to a fill amount. BuildShape
 * emits either hand-placed triangles or a fan around the rectangle's centre. CutToFill expresses
 * the visible part as one or two half-planes, and CutTriangles clips each triangle against them in
 * turn. Both append to the caller's list without clearing it, and both normalise the rectangle
 * first, so negative sizes work and empty ones add nothing.
 */
#include "engine/ui/ImageGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// Flips negative extents without moving the area: x = 10, w = -4 becomes x = 6, w = 4.
Rect Normalised(Rect r) {
  if (r.w < 0) {
    r.x += r.w;
    r.w = -r.w;
  }
  if (r.h < 0) {
    r.y += r.h;
    r.h = -r.h;
  }
  return r;
}

void Tri(std::vector<Vec2>& out, Vec2 a, Vec2 b, Vec2 c) {
  out.push_back(a);
  out.push_back(b);
  out.push_back(c);
}

Vec2 OnEllipse(Vec2 c, float hx, float hy, float radians) {
  return {c.x + hx * std::cos(radians), c.y + hy * std::sin(radians)};
}

// A closed outline around c, drawn as a fan from c (the shapes are
// star-shaped around their centre).
template <class PointAt>
void Fan(std::vector<Vec2>& out, Vec2 c, int n, PointAt at) {
  // The last step reuses the first point instead of computing at(n), so the outline closes exactly
  // despite rounding in the sines.
  Vec2 first = at(0), prev = first;
  for (int i = 1; i <= n; ++i) {
    Vec2 p = i == n ? first : at(i);
    Tri(out, c, prev, p);
    prev = p;
  }
}

// The classic heart curve, fitted into a unit box [-1, 1]^2.
Vec2 HeartPoint(float t) {
  // t = 0 is the notch at the top, (0, 0.52), and t = pi the lower tip, (0, -1).
  float s = std::sin(t);
  float x = 16 * s * s * s;
  float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
  // x spans -16..16, y spans -17..11.92325.
  return {x / 16.0f, (y + 2.53837f) / 14.46163f};
}

struct HalfPlane {
  float a, b, c;  // keeps a x + b y + c >= 0
  float At(Vec2 p) const { return a * p.x + b * p.y + c; }
};

using Poly = std::array<Vec2, 16>;

// Sutherland-Hodgman against one plane; each cut adds at most one point.
int Clip(const Poly& in, int n, const HalfPlane& h, Poly& out) {
  // Walks the edges p to q, keeping each p inside the plane and adding the crossing point where an
  // edge changes sides. The input must be convex for the result to be one convex outline.
  int m = 0;
  for (int i = 0; i < n; ++i) {
    Vec2 p = in[i], q = in[(i + 1) % n];
    float fp = h.At(p), fq = h.At(q);
    if (fp >= 0 && m < 16) out[m++] = p;
    if ((fp >= 0) != (fq >= 0) && m < 16) {
      // The signs differ here, so the divisor cannot be zero. With fp = 3 and fq = -1, t is 0.75,
      // three quarters of the way to q.
      float t = fp / (fp - fq);
      out[m++] = p + (q - p) * t;
    }
  }
  return m;
}

// The planes apply one after another, so what survives lies inside all of them. A triangle cut by
// two planes has at most five corners, well within Poly's 16.
void CutTriangles(const std::vector<Vec2>& tris, const HalfPlane* planes, int count,
                  std::vector<Vec2>& out) {
  Poly a, b;
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    a[0] = tris[i];
    a[1] = tris[i + 1];
    a[2] = tris[i + 2];
    int n = 3;
    for (int k = 0; k < count && n >= 3; ++k) {
      n = Clip(a, n, planes[k], b);
      a = b;
    }
    // A clipped triangle stays convex, so a fan from its first corner covers it; fewer than three
    // points emit nothing.
    for (int k = 1; k + 1 < n; ++k) Tri(out, a[0], a[k], a[k + 1]);
  }
}

// Keeps the side of the ray at `degrees` from c that lies counter-clockwise
// of it (ccw) or clockwise of it, measured in the rectangle's own proportions.
HalfPlane SideOfRay(Vec2 c, float hx, float hy, float degrees, bool ccw) {
  // The angle is taken after scaling the rectangle to a square, so 45 degrees points at its corner
  // whatever the aspect. For a unit square at the origin, 0 degrees with ccw gives {0, 1, 0},
  // which keeps y >= 0. The border is the whole line through c, not just the ray, so a wedge needs
  // two of these.
  float r = degrees * kDeg2Rad;
  float dx = std::cos(r), dy = std::sin(r);
  // cross(d, q) with q = ((x - cx) / hx, (y - cy) / hy)
  HalfPlane h{-dy / hx, dx / hy, dy * c.x / hx - dx * c.y / hy};
  if (!ccw) h = {-h.a, -h.b, -h.c};
  return h;
}

}  // namespace

void BuildShape(ImageShape shape, const Rect& rect, const ShapeParams& p, std::vector<Vec2>& out) {
  Rect r = Normalised(rect);
  if (r.w <= 0 || r.h <= 0) return;
  Vec2 c = r.Center();
  float hx = r.w * 0.5f, hy = r.h * 0.5f;
  Vec2 bl{r.x, r.y}, tl{r.x, r.y + r.h}, tr{r.x + r.w, r.y + r.h}, br{r.x + r.w, r.y};
  int segs = std::clamp(p.segments, 8, 256);
  switch (shape) {
    case ImageShape::Rect:
      Tri(out, bl, tl, tr);
      Tri(out, bl, tr, br);
      return;
    case ImageShape::RoundedRect: {
      // Capping the radius at half the shorter side keeps neighbouring corners from overlapping; a
      // radius of zero or less falls back to the plain rectangle.
      float rr = std::min({p.cornerRadius, hx, hy});
      if (rr <= 0) return BuildShape(ImageShape::Rect, r, p, out);
      int q = std::max(2, segs / 4);
      // Corner centres counter-clockwise from top-right, each with its quarter.
      const Vec2 centres[4] = {{tr.x - rr, tr.y - rr},
                               {tl.x + rr, tl.y - rr},
                               {bl.x + rr, bl.y + rr},
                               {br.x - rr, br.y + rr}};
      // Each corner gives q + 1 points including both ends of its quarter, and the straight sides
      // are the fan steps between corners. With 40 segments q is 10, so 44 points.
      Fan(out, c, 4 * (q + 1), [&](int i) {
        int corner = i / (q + 1), k = i % (q + 1);
        float a = (90.0f * corner + 90.0f * k / q) * kDeg2Rad;
        return OnEllipse(centres[corner], rr, rr, a);
      });
      return;
    }
    case ImageShape::Circle:
      Fan(out, c, segs, [&](int i) { return OnEllipse(c, hx, hy, 2 * kPi * i / segs); });
      return;
    case ImageShape::Ring: {
      // The band narrows both half-extents by the same thickness. Once it reaches both of them,
      // the inner points collapse to the centre and the ring becomes a full ellipse.
      float t = std::max(0.0f, p.thickness);
      float ix = std::max(0.0f, hx - t), iy = std::max(0.0f, hy - t);
      for (int i = 0; i < segs; ++i) {
        float a0 = 2 * kPi * i / segs, a1 = 2 * kPi * (i + 1) / segs;
        Vec2 o0 = OnEllipse(c, hx, hy, a0), o1 = OnEllipse(c, hx, hy, a1);
        Vec2 i0 = OnEllipse(c, ix, iy, a0), i1 = OnEllipse(c, ix, iy, a1);
        Tri(out, i0, o0, o1);
        Tri(out, i0, o1, i1);
      }
      return;
    }
    case ImageShape::Star: {
      int tips = std::clamp(p.points, 2, 64);
      float inner = std::clamp(p.innerRatio, 0.0f, 1.0f);
      // Even points are tips and odd ones the notches between them, starting straight up. Five
      // tips make ten points 36 degrees apart.
      Fan(out, c, 2 * tips, [&](int i) {
        float k = (i % 2) ? inner : 1.0f;
        return OnEllipse(c, hx * k, hy * k, kPi * 0.5f + kPi * i / tips);
      });
      return;
    }
    case ImageShape::Arrow: {
      // Pointing right: a shaft over the left 55 %, a head over the rest.
      float split = r.x + r.w * 0.55f;
      // In a 100 x 50 rectangle the shaft is 55 long and 18 high, and the head is 45 long and the
      // full 50 high.
      float half = hy * 0.36f;
      Vec2 s0{r.x, c.y - half}, s1{r.x, c.y + half}, s2{split, c.y + half}, s3{split, c.y - half};
      Tri(out, s0, s1, s2);
      Tri(out, s0, s2, s3);
      Tri(out, {split, r.y}, {split, r.y + r.h}, {r.x + r.w, c.y});
      return;
    }
    case ImageShape::Triangle:
      Tri(out, bl, {c.x, tl.y}, br);
      return;
    case ImageShape::Heart:
      Fan(out, c, segs, [&](int i) {
        Vec2 u = HeartPoint(2 * kPi * i / segs);
        return Vec2{c.x + u.x * hx, c.y + u.y * hy};
      });
      return;
  }
}

void CutToFill(const std::vector<Vec2>& tris, const Rect& rect, const FillSpec& fill,
               std::vector<Vec2>& out) {
  float amount = fill.amount;
  if (!(amount > 0)) return;  // NaN shows nothing too
  if (amount >= 1) {
    out.insert(out.end(), tris.begin(), tris.end());
    return;
  }
  Rect r = Normalised(rect);
  // Beyond having nothing to show, a zero extent would make SideOfRay divide by zero.
  if (r.w <= 0 || r.h <= 0) return;
  switch (fill.method) {
    case FillMethod::Horizontal: {
      // For x = 0, w = 200 and amount 0.25, origin 1 keeps x >= 150 and any other origin keeps x
      // <= 50.
      HalfPlane h = fill.origin == 1 ? HalfPlane{1, 0, -(r.Right() - amount * r.w)}
                                     : HalfPlane{-1, 0, r.x + amount * r.w};
      CutTriangles(tris, &h, 1, out);
      return;
    }
    case FillMethod::Vertical: {
      float top = r.y + r.h;
      HalfPlane h = fill.origin == 1 ? HalfPlane{0, 1, -(top - amount * r.h)}
                                     : HalfPlane{0, -1, r.y + amount * r.h};
      CutTriangles(tris, &h, 1, out);
      return;
    }
    case FillMethod::Radial360: {
      // Start angles in degrees by origin: bottom, right, top, left. Origins outside 0 to 3 are
      // clamped.
      static const float kStart[4] = {-90, 0, 90, 180};
      float start = kStart[std::clamp(fill.origin, 0, 3)];
      float sweep = amount * 360.0f;
      // As a counter-clockwise wedge [from, from + sweep].
      float from = fill.clockwise ? start - sweep : start;
      Vec2 c = r.Center();
      float hx = r.w * 0.5f, hy = r.h * 0.5f;
      // Wedges wider than a half turn are not convex: cut in two.
      float first = std::min(sweep, 180.0f);
      // Example: origin 2, clockwise, amount 0.75 gives start 90, sweep 270 and from -180. The
      // first wedge covers -180 to 0, the second 0 to 90, leaving the top-left quarter empty.
      HalfPlane w1[2] = {SideOfRay(c, hx, hy, from, true),
                         SideOfRay(c, hx, hy, from + first, false)};
      CutTriangles(tris, w1, 2, out);
      if (sweep > 180.0f) {
        HalfPlane w2[2] = {SideOfRay(c, hx, hy, from + 180.0f, true),
                           SideOfRay(c, hx, hy, from + sweep, false)};
        CutTriangles(tris, w2, 2, out);
      }
      return;
    }
  }
}

float TrianglesArea(const std::vector<Vec2>& tris) {
  float area = 0;
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    Vec2 a = tris[i], b = tris[i + 1], c = tris[i + 2];
    // The absolute value matters because BuildShape emits both windings: Rect runs clockwise,
    // Circle counter-clockwise, and signed areas could cancel.
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

}  // namespace engine

// Shapes to SDL: triangles with guard-band clipping, or, on a software
// renderer, flat-coloured ones as rectangle spans.
#include <algorithm>
#include <cmath>

#include "engine/render/detail/DeviceImpl.h"
#include "engine/render/detail/Raster.h"
#include "engine/render/detail/Spans.h"

namespace engine::detail {

namespace {

struct Band {
  float minX, minY, maxX, maxY;
  bool Inside(const SDL_FPoint& p) const {
    return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
  }
};

// The target grown on each side by its longer dimension: 1080 x 1920 gives x from -1920 to 3000
// and y from -1920 to 3840. Shapes that hang a little over the edge stay whole, and what is cut is
// cut off screen.
Band GuardBand(int w, int h) {
  float g = float(std::max(w, h));
  return {-g, -g, float(w) + g, float(h) + g};
}

// Mixes position, colour and texture coordinate by the same t, so a vertex added on an edge leaves
// the shading and the picture along it as they were, up to the rounding of the 8-bit colours.
SDL_Vertex LerpVertex(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
  auto mix = [t](Uint8 p, Uint8 q) { return Uint8(std::lround(p + (float(q) - p) * t)); };
  SDL_Vertex v;
  v.position = {a.position.x + (b.position.x - a.position.x) * t,
                a.position.y + (b.position.y - a.position.y) * t};
  v.color = {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
             mix(a.color.a, b.color.a)};
  v.tex_coord = {a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t,
                 a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t};
  return v;
}

// Clips a polygon against one edge of the band: keeps points where
// sign * (coord - limit) <= 0.
int ClipEdge(const SDL_Vertex* in, int n, SDL_Vertex* out, bool useX, float limit, float sign) {
  // The caller gives `out` room for one point more than a convex input has, and it must not be
  // `in`. A point exactly on the limit counts as inside.
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const SDL_Vertex& a = in[i];
    const SDL_Vertex& b = in[(i + 1) % n];
    float da = sign * ((useX ? a.position.x : a.position.y) - limit);
    float db = sign * ((useX ? b.position.x : b.position.y) - limit);
    if (da <= 0) out[m++] = a;
    // The ends lie on different sides here, so da - db is never zero and t stays in 0 .. 1: da =
    // -10 and db = 30 cut the edge at 0.25.
    if ((da <= 0) != (db <= 0)) out[m++] = LerpVertex(a, b, da / (da - db));
  }
  return m;
}

bool Finite(const SDL_FPoint& p) { return FinitePoint(p); }

bool SameColor(SDL_Color a, SDL_Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

void DeviceImpl::AppendClipped(const SDL_Vertex* const tri[3], int targetW, int targetH) {
  // A NaN or infinite corner would spoil the cuts below, so the whole triangle is dropped.
  if (!Finite(tri[0]->position) || !Finite(tri[1]->position) || !Finite(tri[2]->position)) return;
  Band band = GuardBand(targetW, targetH);
  int base = int(clipped.size());
  if (band.Inside(tri[0]->position) && band.Inside(tri[1]->position) &&
      band.Inside(tri[2]->position)) {
    for (int k = 0; k < 3; ++k) {
      clipped.push_back(*tri[k]);
      clippedIdx.push_back(base + k);
    }
    return;
  }
  // Each of the four cuts adds at most one point to a convex polygon, so three corners grow to
  // seven at most and eight slots are enough. The arrays swap roles on each cut, which leaves the
  // result in `a`.
  SDL_Vertex a[8], b[8];
  for (int k = 0; k < 3; ++k) a[k] = *tri[k];
  int n = 3;
  n = ClipEdge(a, n, b, true, band.minX, -1);
  n = ClipEdge(b, n, a, true, band.maxX, 1);
  n = ClipEdge(a, n, b, false, band.minY, -1);
  n = ClipEdge(b, n, a, false, band.maxY, 1);
  if (n < 3) return;
  for (int k = 0; k < n; ++k) clipped.push_back(a[k]);
  // The cut polygon is still convex, so a fan from its first point covers it: five points give (0,
  // 1, 2), (0, 2, 3) and (0, 3, 4), all shifted by `base` because earlier triangles share the
  // buffer.
  for (int k = 1; k + 1 < n; ++k) {
    clippedIdx.push_back(base);
    clippedIdx.push_back(base + k);
    clippedIdx.push_back(base + k + 1);
  }
}

// SDL's software rasteriser samples textured triangles wrongly once they are
// about a thousand pixels across (half of a full-width picture on a 1080-wide
// view comes out as noise); quarters of at most kTexturedSide pixels draw right.
void DeviceImpl::AppendTextured(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                                int targetW, int targetH, int depth) {
  constexpr float kTexturedSide = 512;
  const float w = std::max({a.position.x, b.position.x, c.position.x}) -
                  std::min({a.position.x, b.position.x, c.position.x});
  const float h = std::max({a.position.y, b.position.y, c.position.y}) -
                  std::min({a.position.y, b.position.y, c.position.y});
  // Each level halves both extents, so Submit's four levels bring a side of 8192 pixels down to
  // 512 and make at most 256 pieces. The depth limit also ends the recursion for larger or
  // infinite extents.
  if (depth > 0 && (w > kTexturedSide || h > kTexturedSide)) {
    const SDL_Vertex ab = LerpVertex(a, b, 0.5f), bc = LerpVertex(b, c, 0.5f),
                     ca = LerpVertex(c, a, 0.5f);
    // Three corner pieces and the middle one, built on shared midpoints so that neighbours meet
    // without a gap.
    AppendTextured(a, ab, ca, targetW, targetH, depth - 1);
    AppendTextured(ab, b, bc, targetW, targetH, depth - 1);
    AppendTextured(ca, bc, c, targetW, targetH, depth - 1);
    AppendTextured(ab, bc, ca, targetW, targetH, depth - 1);
    return;
  }
  const SDL_Vertex* tri[3] = {&a, &b, &c};
  AppendClipped(tri, targetW, targetH);
}

// Sends the gathered triangles as one call and empties both buffers, so the next batch counts its
// indices from zero. The blend mode goes back to BLEND after an opaque batch, or later translucent
// shapes would overwrite what is under them.
void DeviceImpl::FlushGeometry(SDL_Texture* tex) {
  if (!clippedIdx.empty()) {
    // SDL's software renderer blends each untextured triangle through a
    // scratch surface of its own; opaque ones need no blending at all.
    bool opaque = !tex && std::all_of(clipped.begin(), clipped.end(),
                                      [](const SDL_Vertex& v) { return v.color.a == 255; });
    if (opaque) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer, tex, clipped.data(), int(clipped.size()), clippedIdx.data(),
                       int(clippedIdx.size()));
    if (opaque) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  }
  clipped.clear();
  clippedIdx.clear();
}

void DeviceImpl::SpanConvex(const SDL_FPoint* pts, int n, int targetW, int targetH) {
  // Merging looks no further back than the rectangles of this polygon. Rows 10, 11 and 12 spanning
  // x 5 to 20 become one rectangle {5, 10, 15, 3}.
  std::size_t first = rects.size();
  ScanConvex(pts, n, targetW, targetH, [&](int y, int x0, int x1) {
    // Rows with the same extent merge into one taller rectangle.
    if (rects.size() > first) {
      SDL_FRect& last = rects.back();
      if (last.x == float(x0) && last.w == float(x1 - x0) && last.y + last.h == float(y)) {
        last.h += 1;
        return;
      }
    }
    rects.push_back({float(x0), float(y), float(x1 - x0), 1});
  });
}

PixelTarget DeviceImpl::Pixels() {
  // Drawing that SDL still has queued must reach the surface before anyone writes pixels directly,
  // or it would land on top of later shapes.
  SDL_RenderFlush(renderer);
  PixelTarget t;
  t.pixels = static_cast<std::uint32_t*>(surface->pixels);
  // The pitch is in bytes and the stride in 32-bit pixels.
  t.stride = surface->pitch / 4;
  t.width = surface->w;
  t.height = surface->h;
  LogicalView lv = FitLogical(surface->w, surface->h, logicalW, logicalH);
  t.scale = lv.scale;
  t.offsetX = float(lv.view.x);
  t.offsetY = float(lv.view.y);
  // Starting from the letterboxed view keeps direct drawing off the bars even with no clip rect
  // set.
  t.clip = lv.view;
  if (clipOn) {
    // Edges to the nearest pixel, as the spans sample pixel centres.
    SDL_FPoint a = t.Map(SDL_FPoint{float(clip.x), float(clip.y)});
    SDL_FPoint b = t.Map(SDL_FPoint{float(clip.x + clip.w), float(clip.y + clip.h)});
    SDL_Rect c{int(std::lround(a.x)), int(std::lround(a.y)), 0, 0};
    // The size comes from the two rounded edges, so clip rects that touch still touch after
    // scaling: edges mapped to 1.5 and 3 become 2 and 3, one pixel wide.
    c.w = int(std::lround(b.x)) - c.x;
    c.h = int(std::lround(b.y)) - c.y;
    SDL_Rect r;
    // A clip rect wholly outside the view leaves an empty clip, which rejects every row.
    if (!SDL_IntersectRect(&t.clip, &c, &r)) r = {0, 0, 0, 0};
    t.clip = r;
  }
  return t;
}

// Everything in `rects` is drawn in the one `rectColor`, so callers flush before they change it.
void DeviceImpl::FlushRects() {
  if (!rects.empty()) {
    SDL_SetRenderDrawColor(renderer, rectColor.r, rectColor.g, rectColor.b, rectColor.a);
    // Blending costs the software renderer about ten times a plain fill.
    bool opaque = rectColor.a == 255;
    if (opaque) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    // SDL copies a call's rectangles on the stack only while they fit in 128
    // bytes, and on the heap beyond: a few at a time allocate nothing.
    constexpr int kPerCall = 7;
    const int n = int(rects.size());
    for (int i = 0; i < n; i += kPerCall)
      SDL_RenderFillRectsF(renderer, rects.data() + i, std::min(kPerCall, n - i));
    if (opaque) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  }
  rects.clear();
}

// Draws a triangle list, indexed or, when `idx` is null, three vertices at a time; leftover
// vertices are ignored. Untextured triangles go straight into the offscreen surface when it is
// bound; the rest go through SDL as spans or geometry.
void DeviceImpl::Submit(const SDL_Vertex* v, int nv, const int* idx, int nidx, SDL_Texture* tex,
                        int targetW, int targetH) {
  int ntri = (idx ? nidx : nv) / 3;
  if (ntri <= 0) return;
  if (idx) {
    for (int i = 0; i < ntri * 3; ++i)
      if (idx[i] < 0 || idx[i] >= nv) return;  // malformed: draw nothing
  }
  if (Direct() && !tex) {
    PixelTarget px = Pixels();
    const bool identity = px.Identity();
    for (int t = 0; t < ntri; ++t) {
      const SDL_Vertex* tri[3];
      for (int k = 0; k < 3; ++k) tri[k] = &v[idx ? idx[t * 3 + k] : t * 3 + k];
      if (SameColor(tri[0]->color, tri[1]->color) && SameColor(tri[0]->color, tri[2]->color)) {
        SDL_FPoint p[3] = {px.Map(tri[0]->position), px.Map(tri[1]->position),
                           px.Map(tri[2]->position)};
        FillConvex(px, p, 3, tri[0]->color);
      } else if (identity) {
        ShadeTriangle(px, tri);
      } else {
        // The caller's vertices are const, so the mapped positions go into copies.
        SDL_Vertex m[3] = {*tri[0], *tri[1], *tri[2]};
        for (SDL_Vertex& q : m) q.position = px.Map(q.position);
        const SDL_Vertex* mapped[3] = {&m[0], &m[1], &m[2]};
        ShadeTriangle(px, mapped);
      }
    }
    return;
  }
  clipped.clear();
  clippedIdx.clear();
  rects.clear();
  bool spans = software && !tex;
  // Runs of flat triangles become spans, the rest SDL triangles, in order.
  for (int t = 0; t < ntri; ++t) {
    const SDL_Vertex* tri[3];
    for (int k = 0; k < 3; ++k) tri[k] = &v[idx ? idx[t * 3 + k] : t * 3 + k];
    bool flat =
        spans && SameColor(tri[0]->color, tri[1]->color) && SameColor(tri[0]->color, tri[2]->color);
    // At most one of the two buffers holds shapes at a time: starting a span flushes the triangles
    // and the other branch flushes the spans. That keeps the drawing order where shapes overlap.
    if (flat) {
      if (tri[0]->color.a == 0) continue;
      FlushGeometry(tex);
      if (!rects.empty() && !SameColor(rectColor, tri[0]->color)) FlushRects();
      rectColor = tri[0]->color;
      SDL_FPoint p[3] = {tri[0]->position, tri[1]->position, tri[2]->position};
      SpanConvex(p, 3, targetW, targetH);
    } else {
      FlushRects();
      if (software && tex)
        AppendTextured(*tri[0], *tri[1], *tri[2], targetW, targetH, 4);
      else
        AppendClipped(tri, targetW, targetH);
    }
  }
  FlushRects();
  FlushGeometry(tex);
}

// Convex polygons are filled whole where spans are possible. The others become a fan, which
// matches the outline only if the whole shape can be seen from its first point.
void DeviceImpl::FanPoints(const Vec2* pts, int n, Color color, int targetW, int targetH,
                           bool convex) {
  if (n < 3) return;
  SDL_Color c = ToSdl(color);
  if (c.a == 0) return;
  verts.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) verts[i] = {{pts[i].x, pts[i].y}, c, {0, 0}};
  if (Direct() && convex) {
    PixelTarget px = Pixels();
    spanPoints.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) spanPoints[i] = px.Map(verts[i].position);
    FillConvex(px, spanPoints.data(), n, c);
    return;
  }
  if (software && convex) {
    // The whole polygon at once: fewer, longer spans than its fan's triangles.
    rects.clear();
    rectColor = c;
    spanPoints.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) spanPoints[i] = verts[i].position;
    SpanConvex(spanPoints.data(), n, targetW, targetH);
    FlushRects();
    return;
  }
  indices.clear();
  for (int i = 1; i + 1 < n; ++i) {
    indices.push_back(0);
    indices.push_back(i);
    indices.push_back(i + 1);
  }
  Submit(verts.data(), n, indices.data(), int(indices.size()), nullptr, targetW, targetH);
}

}  // namespace engine::detail

// Triangle submission with guard-band clipping.
#include <algorithm>
#include <cmath>

#include "engine/render/detail/DeviceImpl.h"

namespace engine::detail {

namespace {

struct Band {
  float minX, minY, maxX, maxY;
  bool Inside(const SDL_FPoint& p) const {
    return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
  }
};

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
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const SDL_Vertex& a = in[i];
    const SDL_Vertex& b = in[(i + 1) % n];
    float da = sign * ((useX ? a.position.x : a.position.y) - limit);
    float db = sign * ((useX ? b.position.x : b.position.y) - limit);
    if (da <= 0) out[m++] = a;
    if ((da <= 0) != (db <= 0)) out[m++] = LerpVertex(a, b, da / (da - db));
  }
  return m;
}

bool Finite(const SDL_FPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

void DeviceImpl::Submit(const SDL_Vertex* v, int nv, const int* idx, int nidx, SDL_Texture* tex,
                        int targetW, int targetH) {
  int ntri = (idx ? nidx : nv) / 3;
  if (ntri <= 0) return;
  float g = float(std::max(targetW, targetH));
  Band band{-g, -g, float(targetW) + g, float(targetH) + g};

  bool allInside = true;
  for (int i = 0; i < nv && allInside; ++i) allInside = band.Inside(v[i].position);
  if (idx) {
    for (int i = 0; i < ntri * 3; ++i)
      if (idx[i] < 0 || idx[i] >= nv) return;  // malformed: draw nothing
  }
  if (allInside) {
    SDL_RenderGeometry(renderer, tex, v, nv, idx, idx ? ntri * 3 : 0);
    return;
  }

  clipped.clear();
  clippedIdx.clear();
  SDL_Vertex a[8], b[8];
  for (int t = 0; t < ntri; ++t) {
    const SDL_Vertex* tri[3];
    for (int k = 0; k < 3; ++k) tri[k] = &v[idx ? idx[t * 3 + k] : t * 3 + k];
    if (!Finite(tri[0]->position) || !Finite(tri[1]->position) || !Finite(tri[2]->position))
      continue;
    int base = int(clipped.size());
    if (band.Inside(tri[0]->position) && band.Inside(tri[1]->position) &&
        band.Inside(tri[2]->position)) {
      for (int k = 0; k < 3; ++k) {
        clipped.push_back(*tri[k]);
        clippedIdx.push_back(base + k);
      }
      continue;
    }
    for (int k = 0; k < 3; ++k) a[k] = *tri[k];
    int n = 3;
    n = ClipEdge(a, n, b, true, band.minX, -1);
    n = ClipEdge(b, n, a, true, band.maxX, 1);
    n = ClipEdge(a, n, b, false, band.minY, -1);
    n = ClipEdge(b, n, a, false, band.maxY, 1);
    if (n < 3) continue;
    for (int k = 0; k < n; ++k) clipped.push_back(a[k]);
    for (int k = 1; k + 1 < n; ++k) {
      clippedIdx.push_back(base);
      clippedIdx.push_back(base + k);
      clippedIdx.push_back(base + k + 1);
    }
  }
  if (clippedIdx.empty()) return;
  SDL_RenderGeometry(renderer, tex, clipped.data(), int(clipped.size()), clippedIdx.data(),
                     int(clippedIdx.size()));
}

void DeviceImpl::FanPoints(const Vec2* pts, int n, Color color, int targetW, int targetH) {
  if (n < 3) return;
  SDL_Color c = ToSdl(color);
  if (c.a == 0) return;
  verts.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) verts[i] = {{pts[i].x, pts[i].y}, c, {0, 0}};
  indices.clear();
  for (int i = 1; i + 1 < n; ++i) {
    indices.push_back(0);
    indices.push_back(i);
    indices.push_back(i + 1);
  }
  Submit(verts.data(), n, indices.data(), int(indices.size()), nullptr, targetW, targetH);
}

}  // namespace engine::detail

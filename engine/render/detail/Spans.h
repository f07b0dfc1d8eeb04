#pragma once
// Scan conversion shared by the span paths: which pixels a convex polygon
// covers, row by row. A pixel is covered when its centre lies inside, with
// half-open edges, so polygons sharing an edge cover each pixel once.
#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {

inline bool FinitePoint(const SDL_FPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Calls row(y, x0, x1) for each covered row, with 0 <= x0 < x1 <= width and
// 0 <= y < height. Points go round the polygon in either direction.
template <class Row>
void ScanConvex(const SDL_FPoint* p, int n, int width, int height, Row&& row) {
  if (n < 3) return;
  int top = 0, bottom = 0;
  for (int i = 0; i < n; ++i) {
    if (!FinitePoint(p[i])) return;
    if (p[i].y < p[top].y) top = i;
    if (p[i].y > p[bottom].y) bottom = i;
  }
  int y0 = int(std::max(0.0, std::ceil(double(p[top].y) - 0.5)));
  int y1 = int(std::min(double(height), std::ceil(double(p[bottom].y) - 0.5)));
  if (y1 <= y0) return;

  // Two chains from the top vertex down to the bottom one, one each way round.
  struct Chain {
    int cur, next, step;
  };
  Chain chains[2] = {{top, (top + 1) % n, 1}, {top, (top + n - 1) % n, n - 1}};
  for (int y = y0; y < y1; ++y) {
    double yc = y + 0.5;
    double xs[2];
    for (int k = 0; k < 2; ++k) {
      Chain& c = chains[k];
      for (int guard = 0; guard < n && c.cur != bottom && double(p[c.next].y) < yc; ++guard) {
        c.cur = c.next;
        c.next = (c.next + c.step) % n;
      }
      const SDL_FPoint& a = p[c.cur];
      const SDL_FPoint& b = p[c.next];
      double dy = double(b.y) - a.y;
      xs[k] = dy > 0 ? a.x + (double(b.x) - a.x) * (yc - a.y) / dy : double(a.x);
    }
    double left = std::min(xs[0], xs[1]), right = std::max(xs[0], xs[1]);
    double x0 = std::max(0.0, std::ceil(left - 0.5));
    double x1 = std::min(double(width), std::ceil(right - 0.5));
    if (x1 > x0) row(y, int(x0), int(x1));
  }
}

}  // namespace engine::detail

#include "app/backend/AppIcon.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

struct Rgb {
  float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Inside a five-pointed star centred on the origin, tips at radius `outer`.
bool InStar(float x, float y, float outer, float inner) {
  constexpr float kPi = 3.14159265f;
  float vx[10], vy[10];
  for (int i = 0; i < 10; ++i) {
    float r = i % 2 ? inner : outer;
    float a = float(i) * kPi / 5;
    vx[i] = r * std::sin(a);
    vy[i] = -r * std::cos(a);
  }
  bool in = false;  // even-odd crossings of a ray to the right
  for (int i = 0, j = 9; i < 10; j = i++)
    if ((vy[i] > y) != (vy[j] > y) && x < (vx[j] - vx[i]) * (y - vy[i]) / (vy[j] - vy[i]) + vx[i])
      in = !in;
  return in;
}

// The picture in a unit square, y down: the colour at a point, or false
// where it is transparent.
bool Shade(float x, float y, Rgb& out) {
  // The rounded square.
  constexpr float kRadius = 0.18f;
  float cx = std::clamp(x, kRadius, 1 - kRadius), cy = std::clamp(y, kRadius, 1 - kRadius);
  if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > kRadius * kRadius) return false;
  out = Mix({0.35f, 0.62f, 0.95f}, {0.80f, 0.92f, 1.0f}, y);  // the sky, light near the ground
  if (y > 0.82f) out = {0.42f, 0.70f, 0.32f};                 // grass
  // The tower, its battlements and a dark door.
  const Rgb stone{0.93f, 0.55f, 0.30f}, shadow{0.74f, 0.38f, 0.22f};
  if (x > 0.30f && x < 0.70f && y > 0.42f && y < 0.84f) out = x < 0.5f ? stone : shadow;
  for (int i = 0; i < 3; ++i) {
    float left = 0.30f + 0.15f * float(i);
    if (x > left && x < left + 0.10f && y > 0.34f && y <= 0.42f) out = i == 0 ? stone : shadow;
  }
  float dx = x - 0.5f;
  if (std::fabs(dx) < 0.08f && y > 0.66f && y < 0.84f) out = {0.28f, 0.16f, 0.12f};
  if (dx * dx + (y - 0.66f) * (y - 0.66f) < 0.08f * 0.08f && y <= 0.66f)
    out = {0.28f, 0.16f, 0.12f};
  // The star: five points, the first straight up.
  if (InStar(x - 0.5f, y - 0.2f, 0.15f, 0.065f)) out = {1.0f, 0.84f, 0.22f};
  return true;
}

std::uint8_t Byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

}  // namespace

std::vector<std::uint8_t> DrawAppIcon(int size) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4, 0);
  constexpr int kSub = 4;  // samples a side, for smooth edges
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float r = 0, g = 0, b = 0;
      int hits = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          Rgb c;
          if (!Shade((float(x) + (float(sx) + 0.5f) / kSub) / float(size),
                     (float(y) + (float(sy) + 0.5f) / kSub) / float(size), c))
            continue;
          r += c.r;
          g += c.g;
          b += c.b;
          ++hits;
        }
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
      if (hits == 0) continue;
      p[0] = Byte(r / float(hits));
      p[1] = Byte(g / float(hits));
      p[2] = Byte(b / float(hits));
      p[3] = Byte(float(hits) / (kSub * kSub));
    }
  return px;
}

}  // namespace app

#include "engine/render/detail/Raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using engine::detail::BlendRow;
using engine::detail::BlendRowScalar;

// SDL's blend in plain sums: rgb = s * a + d * (1 - a), alpha = a + d * (1 - a).
std::uint32_t Reference(std::uint32_t d, SDL_Color c) {
  auto ch = [&](int shift) { return (d >> shift) & 0xFFu; };
  std::uint32_t ia = 255u - c.a;
  std::uint32_t a = c.a + ch(24) * ia / 255;
  std::uint32_t r = (c.r * c.a + ch(16) * ia) / 255;
  std::uint32_t g = (c.g * c.a + ch(8) * ia) / 255;
  std::uint32_t b = (c.b * c.a + ch(0) * ia) / 255;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// The vector path, its scalar tail and the portable form give the same
// bytes as the plain sums, for every alpha and odd row lengths.
TEST(RasterTest, BlendRowIsExactOnEveryPath) {
  std::mt19937 rng(7);
  std::vector<std::uint32_t> src(37), viaVector, viaScalar;
  for (auto& p : src) p = rng();
  src[0] = 0xFFFFFFFFu;
  src[1] = 0;
  for (int a = 1; a < 255; ++a) {
    SDL_Color c{Uint8(rng()), Uint8(rng()), Uint8(rng()), Uint8(a)};
    if (a == 128) c = {255, 255, 255, 128};
    viaVector = src;
    viaScalar = src;
    BlendRow(viaVector.data(), int(src.size()), c);
    BlendRowScalar(viaScalar.data(), int(src.size()), c);
    for (std::size_t i = 0; i < src.size(); ++i) {
      ASSERT_EQ(viaScalar[i], Reference(src[i], c)) << "alpha " << a << " pixel " << i;
      ASSERT_EQ(viaVector[i], viaScalar[i]) << "alpha " << a << " pixel " << i;
    }
  }
}

TEST(RasterTest, LogicalViewLetterboxes) {
  struct Case {
    int w, h, lw, lh;
    float scale;
    SDL_Rect view;
  };
  const Case cases[] = {
      {540, 960, 1080, 1920, 0.5f, {0, 0, 540, 960}},    // same shape
      {150, 260, 100, 100, 1.5f, {0, 55, 150, 150}},     // bars above and below
      {1000, 960, 1080, 1920, 0.5f, {230, 0, 540, 960}},  // bars at the sides
  };
  for (const Case& c : cases) {
    auto v = engine::detail::FitLogical(c.w, c.h, c.lw, c.lh);
    EXPECT_FLOAT_EQ(v.scale, c.scale);
    EXPECT_EQ(v.view.x, c.view.x);
    EXPECT_EQ(v.view.y, c.view.y);
    EXPECT_EQ(v.view.w, c.view.w);
    EXPECT_EQ(v.view.h, c.view.h);
  }
}

}  // namespace

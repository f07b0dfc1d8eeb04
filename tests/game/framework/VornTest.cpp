/*
 * Checks the helpers for random ranges, shuffling and copying lists. Ranges draw from the engine's
 * random source, while Draw and Shuffle share a source seeded by SeedShuffles. Seeding that source
 * again replays the same numbers, which lets the tests work out a shuffle by hand and compare.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include "game/framework/Vorn.h"

using V = Vorn::Vorn;

TEST(Vorn, IntRandomRangeIncludesBothEnds) {
  // With a fixed seed the 200 draws are the same in each run, so finding all three values does not
  // depend on luck.
  engine::Random::Seed(3);
  bool seen[3] = {};
  for (int i = 0; i < 200; ++i) {
    int v = V::RandomRange(0, 2);
    ASSERT_TRUE(v >= 0 && v <= 2);
    seen[v] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
  EXPECT_EQ(V::RandomRange(3, 3), 3);
  EXPECT_EQ(V::RandomRange(1, 0), 1);  // max == min - 1 yields min
  constexpr int kMax = std::numeric_limits<int>::max();
  EXPECT_EQ(V::RandomRange(kMax, kMax), kMax);  // no overflow at the top
  EXPECT_GE(V::RandomRange(kMax - 1, kMax), kMax - 1);
  float f = V::RandomRange(0.5f, 0.75f);
  EXPECT_TRUE(f >= 0.5f && f <= 0.75f);
}

TEST(Vorn, ShuffleDrawsNMinusOneNumbersInFisherYatesOrder) {
  // Replay the same draws by hand: k in 0..n-1, then swap k with n-1.
  for (std::size_t n : {0u, 1u, 2u, 5u, 9u}) {
    std::vector<int> list(n);
    for (std::size_t i = 0; i < n; ++i) list[i] = static_cast<int>(i);
    std::vector<int> expected = list;

    V::SeedShuffles(99);
    std::vector<int> draws;
    for (int m = static_cast<int>(n); m > 1; --m) draws.push_back(V::Draw(m));
    // One more draw marks where the sequence must stand after the shuffle; a shuffle that drew too
    // many or too few numbers would give another value.
    int sentinel = V::Draw(1000);
    EXPECT_EQ(draws.size(), n < 2 ? 0 : n - 1);

    int m = static_cast<int>(n);
    // For n = 5 the first draw, from 0 to 4, swaps with place 4, the next, from 0 to 3, with place
    // 3, and so on down to place 1.
    for (int k : draws) std::swap(expected[k], expected[--m]);

    V::SeedShuffles(99);
    V::Shuffle(list);
    EXPECT_EQ(list, expected) << "n=" << n;
    // The next draw after the shuffle is the one after n-1 draws.
    EXPECT_EQ(V::Draw(1000), sentinel) << "n=" << n;
  }
}

TEST(Vorn, TwoElementShuffleSwapsExactlyWhenTheDrawIsZero) {
  for (std::uint64_t seed = 0; seed < 20; ++seed) {
    V::SeedShuffles(seed);
    // A draw of 0 swaps places 0 and 1 and gives 20, 10. A draw of 1 swaps place 1 with itself and
    // leaves 10, 20.
    int k = V::Draw(2);
    V::SeedShuffles(seed);
    std::array<int, 2> a{10, 20};
    V::Shuffle(a);
    EXPECT_EQ(a[0], k == 0 ? 20 : 10);
  }
}

TEST(Vorn, CloneIsAShallowCopy) {
  int x = 1;
  std::vector<int*> src{&x, nullptr};
  auto copy = V::Clone(src);
  EXPECT_EQ(copy, src);
  // The list itself is separate, so changing an entry in the copy leaves the source alone,
  // although both point to the same x.
  copy[1] = &x;
  EXPECT_EQ(src[1], nullptr);
  EXPECT_TRUE(V::Clone(std::vector<int>{}).empty());
}

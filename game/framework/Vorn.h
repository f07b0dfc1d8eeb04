#pragma once
// The framework's static helpers: in-place shuffles on the framework's own
// generator, a shallow array copy, and range draws on the engine's global
// random source.
#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "engine/base/Random.h"

namespace Vorn {

class Vorn {
 public:
  // The shuffles' generator: a draw with bound n gives 0..n-1.
  static int Draw(int bound);
  static void SeedShuffles(std::uint64_t seed);
  // The shuffles' generator as it stands, to put back later (an isolated draw).
  static std::mt19937 ShuffleState();
  static void SetShuffleState(const std::mt19937& state);

  // Fisher-Yates from the end: n elements draw exactly n-1 numbers.
  template <class T>
  static void Shuffle(std::vector<T>& list) { ShuffleRange(list.data(), list.size()); }
  template <class T, std::size_t N>
  static void Shuffle(std::array<T, N>& array) { ShuffleRange(array.data(), N); }

  template <class T>
  static std::vector<T> Clone(const std::vector<T>& array) { return array; }

  // Both ends included; max + 1 == min yields min. The exclusive bound is
  // max + 1, which an int cannot hold at INT_MAX: that one range is drawn
  // inclusively instead.
  static int RandomRange(int min, int max) {
    if (max == std::numeric_limits<int>::max()) return engine::Random::RangeInclusive(min, max);
    return engine::Random::Range(min, max + 1);
  }
  static float RandomRange(float min, float max) { return engine::Random::Range(min, max); }

 private:
  template <class T>
  static void ShuffleRange(T* items, std::size_t count) {
    int n = static_cast<int>(count);
    if (n < 2) return;
    do {
      int k = Draw(n);
      --n;
      std::swap(items[k], items[n]);
    } while (n > 1);
  }
};

}  // namespace Vorn

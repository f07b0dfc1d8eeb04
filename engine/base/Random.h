#pragma once
// The engine's global random source: every range draw in the game comes from
// here. Unseeded (time-dependent) unless a test or --seed fixes it.
#include <cstdint>
#include <random>

namespace engine::Random {

void Seed(std::uint64_t seed);
// Uniform integer in [minInclusive, maxExclusive); an empty or reversed
// range yields minInclusive.
int Range(int minInclusive, int maxExclusive);
// Uniform integer in [minInclusive, maxInclusive] (no overflow at INT_MAX);
// a reversed range yields minInclusive.
int RangeInclusive(int minInclusive, int maxInclusive);
// Uniform float in [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);
// Uniform float in [0, 1].
float Value();
// A seed for a visual effect's own generator. It comes from a stream of its own, seeded by
// Seed() too, so --seed still repeats the effects while making one never moves the game's
// draws: adding a particle effect to a scene leaves every seeded level as it was.
std::uint64_t EffectSeed();
// 64 random bits from the global source.
std::uint64_t Bits();

// While one lives, the global source draws from `seed`; it leaves the source as it found it.
// Draws made on demand (a level variant made when first played) then depend on their seed
// alone and move no other draw of the run.
class Isolated {
 public:
  explicit Isolated(std::uint64_t seed);
  ~Isolated();
  Isolated(const Isolated&) = delete;
  Isolated& operator=(const Isolated&) = delete;

 private:
  std::mt19937_64 m_saved;
  std::uint64_t m_savedEffect;
};

}  // namespace engine::Random

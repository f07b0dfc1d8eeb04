#pragma once
// The engine's global random source: every range draw in the game comes from
// here. Unseeded (time-dependent) unless a test or --seed fixes it.
#include <cstdint>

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

}  // namespace engine::Random

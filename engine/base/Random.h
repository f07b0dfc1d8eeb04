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

}  // namespace engine::Random

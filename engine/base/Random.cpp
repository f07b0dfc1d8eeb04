/*
 * Serves the game's draws from one 64-bit Mersenne Twister and effect seeds from a separate 64-bit
 * state. Both are created on first use from the clock, and Seed then sets the two together.
 * Isolated borrows the same pair for its lifetime, so draws inside it go through the usual
 * functions.
 */
#include "engine/base/Random.h"

#include <chrono>
#include <random>

namespace engine::Random {
namespace {
std::mt19937_64& Engine() {
  static std::mt19937_64 rng(static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return rng;
}
std::uint64_t& EffectState() {
  static std::uint64_t state = static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  return state;
}
}  // namespace

void Seed(std::uint64_t seed) {
  Engine().seed(seed);
  // The XOR starts the effect state at another value than the main seed, yet still one fixed by
  // it.
  EffectState() = seed ^ 0xD1B54A32D192ED03ull;
}

std::uint64_t EffectSeed() {
  // splitmix64
  std::uint64_t z = (EffectState() += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t Bits() { return Engine()(); }

// Both states are copied before the body reseeds them; saving later would make the destructor
// restore the isolated stream.
Isolated::Isolated(std::uint64_t seed) : m_saved(Engine()), m_savedEffect(EffectState()) {
  Seed(seed);
}

Isolated::~Isolated() {
  Engine() = m_saved;
  EffectState() = m_savedEffect;
}

int Range(int minInclusive, int maxExclusive) {
  // Returns without drawing: Range(5, 5) gives 5 and leaves the stream where it was, while
  // Range(3, 7) draws 3 to 6.
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<long long> d(minInclusive,
                                             static_cast<long long>(maxExclusive) - 1);
  return static_cast<int>(d(Engine()));
}

int RangeInclusive(int minInclusive, int maxInclusive) {
  if (maxInclusive < minInclusive) return minInclusive;
  std::uniform_int_distribution<long long> d(minInclusive, maxInclusive);
  return static_cast<int>(d(Engine()));
}

float Range(float minInclusive, float maxInclusive) {
  if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
  // 24 bits of the draw give every float step in [0, 1], both ends included.
  constexpr std::uint32_t kSteps = 1u << 24;
  std::uniform_int_distribution<std::uint32_t> d(0, kSteps);
  float t = static_cast<float>(d(Engine())) / static_cast<float>(kSteps);
  return minInclusive + (maxInclusive - minInclusive) * t;
}

float Value() { return Range(0.0f, 1.0f); }

}  // namespace engine::Random

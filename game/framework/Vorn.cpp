/*
 * Holds the one generator behind the shuffles, seeded from the clock on first use unless its state
 * is set afterwards.
 */
#include "game/framework/Vorn.h"

#include <chrono>

namespace Vorn {
namespace {
std::mt19937& Rng() {
  static std::mt19937 rng(static_cast<std::uint32_t>(
      std::chrono::steady_clock::now().time_since_epoch().count()));
  return rng;
}
}  // namespace

int Vorn::Draw(int bound) {
  if (bound <= 1) return 0;
  std::uniform_int_distribution<int> d(0, bound - 1);
  return d(Rng());
}

// Only the low 32 bits count: seeds that differ above them give the same shuffles.
void Vorn::SeedShuffles(std::uint64_t seed) { Rng().seed(static_cast<std::uint32_t>(seed)); }

std::mt19937 Vorn::ShuffleState() { return Rng(); }

void Vorn::SetShuffleState(const std::mt19937& state) { Rng() = state; }

}  // namespace Vorn

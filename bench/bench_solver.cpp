// Level solver costs: proving all 50 shipped levels winnable (with the
// weapon offer solved apart, as `brawnix levels check` does), and the seven
// batches of re-rolled variants solved on top.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "game/generator/LevelGenerator.h"
#include "game/level/LevelFile.h"
#include "game/solver/LevelCheck.h"
#include "game/solver/Solver.h"
#include "support/QuietMain.h"

namespace {

// The environment variable wins if it is set and not empty; an empty value counts as unset and
// falls back to the directory fixed at build time.
std::string ContentDir() {
  const char* env = std::getenv("BRAWNIX_CONTENT_DIR");
  return env && *env ? env : BRAWNIX_SOURCE_CONTENT_DIR;
}

// The files are read on the first call and the list is kept for the life of the process. The
// benchmarks call this before their timed loops, so loading is not measured, and they share one
// list, which they must leave unchanged.
const std::vector<game::LevelData>& ShippedLevels() {
  static std::vector<game::LevelData> levels = [] {
    std::vector<game::LevelData> out;
    std::vector<game::LevelFileRef> files;
    std::string error;
    // When the directory can't be listed the result is an empty list, which the benchmarks turn
    // into a skip.
    if (!game::ListLevelFiles(ContentDir() + "/levels", files, error)) return out;
    for (const game::LevelFileRef& ref : files) {
      game::LevelParseResult r = game::LoadLevelFile(ref.path, ref.name);
      // A level that fails to parse is left out, so the "levels" counter tells how many were
      // really solved.
      if (r.Ok()) out.push_back(std::move(r.level));
    }
    return out;
  }();
  return levels;
}

void BM_SolveShippedLevels(benchmark::State& state) {
  const auto& levels = ShippedLevels();
  if (levels.empty()) {
    state.SkipWithError("no shipped levels found");
    return;
  }
  game::SolveOptions offer;
  offer.model.takeWeaponOffer = true;
  std::size_t states = 0;
  int winnable = 0;
  for (auto _ : state) {
    // Reset on every pass, so the counters describe one pass over the levels and don't grow with
    // the number of iterations.
    states = 0;
    winnable = 0;
    for (const game::LevelData& level : levels) {
      game::SolveResult r = game::Solve(level);
      states += r.states;
      winnable += r.Winnable();
      // A level with a weapon is solved a second time with the offer taken. That adds to the
      // states but not to the winnable count, which stays at one verdict per level.
      if (level.WeaponStat > 0) states += game::Solve(level, offer).states;
    }
    benchmark::DoNotOptimize(states);
  }
  state.counters["levels"] = static_cast<double>(levels.size());
  state.counters["winnable"] = winnable;
  state.counters["states"] = static_cast<double>(states);
}
BENCHMARK(BM_SolveShippedLevels)->Unit(benchmark::kMillisecond);

// The hardest shipped level alone.
void BM_SolveLastLevel(benchmark::State& state) {
  const auto& levels = ShippedLevels();
  if (levels.empty()) {
    state.SkipWithError("no shipped levels found");
    return;
  }
  // The last level in the list's order; back() needs the check for an empty list above.
  for (auto _ : state) benchmark::DoNotOptimize(game::Solve(levels.back()).states);
}
BENCHMARK(BM_SolveLastLevel)->Unit(benchmark::kMicrosecond);

void BM_SolveVariants(benchmark::State& state) {
  const auto& levels = ShippedLevels();
  if (levels.empty()) {
    state.SkipWithError("no shipped levels found");
    return;
  }
  engine::Log::SetQuiet(true);
  // Seeded once before the loop, so a run starts from the same random state, while later passes go
  // on along the sequence and may draw other variants. The counters below come from the last pass.
  engine::Random::Seed(1);
  game::LevelGenerator generator;
  // The return type is spelled out because a lambda without it would return a copy of the level.
  // The generator is captured by reference and must outlive the loop.
  game::LevelRegenerate regenerate = [&generator](game::LevelData& l) -> game::LevelData& {
    return generator.GenerateNormal(l);
  };
  game::VariantCheck v;
  for (auto _ : state) v = game::CheckVariants(levels, regenerate);
  engine::Log::SetQuiet(false);
  state.counters["variants"] = v.variants;
  state.counters["winnableShare"] = v.Share();
}
BENCHMARK(BM_SolveVariants)->Unit(benchmark::kMillisecond);

// What the game does at start for its variants: seven batches of re-rolls of
// the shipped levels, each proven winnable (and drawn again when not).
void BM_WinnableCatalogueVariants(benchmark::State& state) {
  const auto& levels = ShippedLevels();
  if (levels.empty()) {
    state.SkipWithError("no shipped levels found");
    return;
  }
  engine::Log::SetQuiet(true);
  engine::Random::Seed(1);
  game::LevelGenerator generator;
  game::LevelRegenerate regenerate = [&generator](game::LevelData& l) -> game::LevelData& {
    return generator.GenerateVariant(l);
  };
  // One iteration is the whole set of batches, so the time shown is the full cost and not that of
  // one batch.
  for (auto _ : state)
    for (int batch = 0; batch < game::kVariantBatches; ++batch)
      benchmark::DoNotOptimize(game::LevelCatalogue::Clone(levels, regenerate));
  engine::Log::SetQuiet(false);
  // The generator lives through all iterations, so its counts are averaged over them: 700 variants
  // in two iterations would show as 350.
  const auto& counts = generator.Variants();
  state.counters["variants"] =
      benchmark::Counter(counts.variants, benchmark::Counter::kAvgIterations);
  state.counters["rerolled"] =
      benchmark::Counter(counts.rerolled, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WinnableCatalogueVariants)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { bench::RunQuiet(argc, argv); }

// Level catalogue costs: building it at start (50 level files read, parsed and expanded, then
// seven batches of re-rolled variants) and the copy every level start takes. These levels are
// not meant to be winnable, so the re-rolls here are plain ones; what proving the game's
// variants adds is measured on the shipped levels (bench_solver, BM_WinnableCatalogueVariants).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/generator/LevelGenerator.h"
#include "game/level/LevelCatalogue.h"
#include "support/AllocCounter.h"
#include "support/QuietMain.h"

namespace fs = std::filesystem;

namespace {

// A level of the size the authored ones have: three castles of four floors.
std::string LevelText(int n) {
  const char* floors[] = {
      R"("", "Boss-2-)",
      R"(", "")",
      R"("Commander-1-12", "Weapon-1-2", "Trap-0-3-Subtraction")",
      R"("Key", "Shield-1-10-Summation", "Commander-3-40")",
      R"("Chest", "Commander-2-25", "Girl")",
  };
  std::string castles;
  for (int c = 0; c < 3; ++c) {
    if (c) castles += ",";
    castles += "{\"data\": [";
    castles += floors[0] + std::to_string(100 + n) + floors[1];
    for (int f = 2; f < 4; ++f) castles += std::string(", ") + floors[f];
    castles += std::string(", ") + floors[2] + "], \"doorLockeds\": [3]}";
  }
  return "{\"Castles\": [" + castles + "], \"PlayerStat\": " + std::to_string(5 + n) +
         ", \"WeaponStat\": 10, \"Quest\": 1}";
}

fs::path LevelFolder() {
  static fs::path dir = [] {
    fs::path d = fs::temp_directory_path() /
                 ("brawnix-bench-levels-" + std::to_string(::getpid())) / "levels";
    fs::create_directories(d);
    std::string index = "{\"levels\": [";
    for (int i = 1; i <= 50; ++i) {
      std::string name = (i < 10 ? "00" : "0") + std::to_string(i) + ".json";
      std::ofstream(d / name) << LevelText(i);
      index += "\"" + name + "\"" + (i < 50 ? "," : "");
    }
    std::ofstream(d / "index.json") << index << "]}";
    return d;
  }();
  return dir;
}

game::LevelGenerator& Generator() {
  static game::LevelGenerator gen(game::TemplateCounts{6, 7, 3, 3});
  return gen;
}

game::LevelCatalogue Catalogue(const std::vector<game::LevelAsset>& assets) {
  game::LevelCatalogue cat;
  cat.isGenerateLevel = true;
  cat.LevelAssetDatas = assets;
  cat.SetRegenerate(
      [](game::LevelData& l) -> game::LevelData& { return Generator().GenerateNormal(l); });
  cat.LoadLevelAssetDatas();
  return cat;
}

// Everything the catalogue does at start, file reads included.
void BM_BuildCatalogueFromFiles(benchmark::State& state) {
  fs::path dir = LevelFolder();
  for (auto _ : state) {
    game::LevelCatalogue cat = Catalogue(game::ReadLevelAssets(dir.string()));
    if (cat.LevelCount() != 323) state.SkipWithError("catalogue size");
    benchmark::DoNotOptimize(cat);
  }
}
BENCHMARK(BM_BuildCatalogueFromFiles)->Unit(benchmark::kMillisecond);

// The same without the disk: parse, expand, seven batches of re-rolls.
void BM_BuildCatalogueFromTexts(benchmark::State& state) {
  std::vector<game::LevelAsset> assets = game::ReadLevelAssets(LevelFolder().string());
  for (auto _ : state) benchmark::DoNotOptimize(Catalogue(assets));
}
BENCHMARK(BM_BuildCatalogueFromTexts)->Unit(benchmark::kMillisecond);

// One level start: a deep copy of the current level (a re-rolled variant here).
void BM_GetCurrentLevelData(benchmark::State& state) {
  game::LevelCatalogue cat = Catalogue(game::ReadLevelAssets(LevelFolder().string()));
  cat.currentLevel = 300;
  std::size_t before = bench::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(cat.GetCurrentLevelData());
  state.counters["allocs/op"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
  state.SetLabel("the copy's own lists and names; once per level start, never per frame");
}
BENCHMARK(BM_GetCurrentLevelData)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  bench::RunQuiet(argc, argv);
  std::error_code ec;
  fs::remove_all(LevelFolder().parent_path(), ec);
  return 0;
}

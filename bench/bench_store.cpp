// Prefs store costs: reads are what screens do on demand, writes pay an fsync each, opening
// pays the check and the backup copy.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/store/PrefsStore.h"
#include "support/AllocCounter.h"
#include "support/QuietMain.h"

namespace fs = std::filesystem;
using engine::PrefsStore;

namespace {

// Reads are on demand (a screen opening, a purchase), never per frame.
constexpr const char* kReadAllocation =
    "a read allocates 1: SQLite's cursor, as the system libsqlite3 is built without lookaside";

// The process id keeps parallel runs apart, while calls within one process get the same path.
// BM_Open relies on that to find the file Filled wrote. The directory is made if it is absent.
fs::path ScratchFile() {
  fs::path dir = fs::temp_directory_path() / ("brawnix-bench-store-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir / "prefs.db";
}

// All 201 values go in under one scope and one commit, which spares the file store a sync per
// value. Filling the same file again writes the same keys, so it does not grow in entries.
std::unique_ptr<PrefsStore> Filled(bool file) {
  auto store = file ? PrefsStore::Open(ScratchFile()) : PrefsStore::OpenInMemory();
  PrefsStore::Scope scope(*store);
  for (int i = 0; i < 200; ++i) store->SetInt("key" + std::to_string(i), i);
  store->SetFloat("Coin", 1234);
  scope.Commit();
  return store;
}

void BM_GetFloat(benchmark::State& state) {
  auto store = Filled(state.range(0) != 0);
  // Taken after the store is filled, so the setup's allocations stay out of the figure.
  std::size_t before = bench::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(store->GetFloat("Coin"));
  state.counters["allocs/op"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
  state.SetLabel(kReadAllocation);
}
BENCHMARK(BM_GetFloat)->Arg(0)->Arg(1)->ArgName("file");

void BM_SetInt(benchmark::State& state) {
  auto store = Filled(state.range(0) != 0);
  int n = 0;
  for (auto _ : state) store->SetInt("counter", ++n);
}
BENCHMARK(BM_SetInt)->Arg(0)->Arg(1)->ArgName("file")->Unit(benchmark::kMicrosecond);

// Two writes share one commit here; set against BM_SetInt, this shows what grouping saves.
void BM_ScopeOfTwoSets(benchmark::State& state) {
  auto store = Filled(state.range(0) != 0);
  int n = 0;
  for (auto _ : state) {
    PrefsStore::Scope scope(*store);
    store->SetInt("a", ++n);
    store->SetInt("b", n);
    scope.Commit();
  }
}
BENCHMARK(BM_ScopeOfTwoSets)->Arg(0)->Arg(1)->ArgName("file")->Unit(benchmark::kMicrosecond);

void BM_Open(benchmark::State& state) {
  // The returned store is dropped at once, which closes it and leaves the filled file for the
  // loop. There too each store is a temporary, so closing it is part of the time.
  Filled(true);
  for (auto _ : state) benchmark::DoNotOptimize(PrefsStore::Open(ScratchFile()));
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::RunQuiet(argc, argv);
  // With an error code, a failed removal does not throw out of main.
  std::error_code ec;
  fs::remove_all(ScratchFile().parent_path(), ec);
}

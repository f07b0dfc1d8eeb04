// The cost of a frame of the engine core: behaviours, routines and tweens,
// and the heap allocations a steady frame makes (there should be none).
#include <benchmark/benchmark.h>

#include "engine/scene/NodeTweens.h"
#include "engine/scene/World.h"
#include "game/framework/VornObjectPool.h"
#include "support/AllocCounter.h"
#include "support/QuietMain.h"

using namespace engine;

namespace {
class Idle : public Behaviour {
  BX_BEHAVIOUR(Idle)
 public:
  int frames = 0;
  void Update() override { ++frames; }
};
BX_REGISTER(Idle, Behaviour);

Routine WaitLong() {
  for (;;) {
    WaitForSeconds wait(1000.0f);
    co_await wait;
  }
}

// 1,000 nodes each with a running endless tween and a waiting routine.
void BM_SteadyFrame(benchmark::State& state) {
  World world;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    SceneNode* node = world.CreateNode("n");
    auto* b = node->AddComponent<Idle>();
    NodeTweens::MoveTo(node, {10, 0, 0}, 1.0f).SetLoops(-1);
    b->StartRoutine(WaitLong());
  }
  for (int i = 0; i < 10; ++i) world.Tick(1.0f / 60);  // warm up: starts, first resumes
  std::size_t allocs = 0;
  for (auto _ : state) {
    std::size_t before = bench::AllocationCount();
    world.Tick(1.0f / 60);
    allocs += bench::AllocationCount() - before;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / state.iterations());
}
BENCHMARK(BM_SteadyFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Spawning from and recycling into a warm pool.
void BM_PoolSpawnRecycle(benchmark::State& state) {
  World world;
  SceneNode* templ = world.CreateNode("Effect", &world.Storage());
  templ->AddComponent<Idle>();
  auto* pool = world.CreateNode("pool")->AddComponent<Vorn::VornObjectPoolManager>();
  pool->InitObjectPool(templ, 8);
  std::size_t allocs = 0;
  for (auto _ : state) {
    std::size_t before = bench::AllocationCount();
    SceneNode* a = Vorn::VornObjectPoolFunc::Sqawn(templ);
    Vorn::VornObjectPoolFunc::Recycle(a);
    allocs += bench::AllocationCount() - before;
  }
  state.counters["allocs_per_cycle"] =
      benchmark::Counter(static_cast<double>(allocs) / state.iterations());
}
BENCHMARK(BM_PoolSpawnRecycle);
}  // namespace

int main(int argc, char** argv) { bench::RunQuiet(argc, argv); }

// Loading all of content/ (target: under 50 ms), copying the rig, and the
// animation phase of ten animated rigs with the heap allocations it makes
// (there should be none).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/content/ContentLibrary.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"
#include "support/AllocCounter.h"
#include "support/QuietMain.h"

using namespace engine;

namespace {
// Each pass makes a new World and library, so nothing carries over and their teardown is timed as
// well. Both counters come from the last pass; a nonzero errors value means the time is not that
// of a complete load.
void BM_LoadAllContent(benchmark::State& state) {
  Log::SetQuiet(true);
  RegisterPhysicsTypes();
  std::size_t errors = 0, templates = 0;
  for (auto _ : state) {
    World world;
    ContentLibrary library(world);
    library.Load(ContentLibrary::DefaultDirectory());
    errors = library.Errors().size();
    templates = library.TemplateNames().size();
  }
  state.counters["errors"] = benchmark::Counter(static_cast<double>(errors));
  state.counters["templates"] = benchmark::Counter(static_cast<double>(templates));
  Log::SetQuiet(false);
}
BENCHMARK(BM_LoadAllContent)->Unit(benchmark::kMillisecond);

// Loading stays outside the loop, so only the copy and its removal are timed. The rig is destroyed
// at once because no Tick runs here to clear queued removals, and copies would pile up.
void BM_InstantiateRig(benchmark::State& state) {
  RegisterPhysicsTypes();
  World world;
  ContentLibrary library(world);
  library.Load(ContentLibrary::DefaultDirectory());
  for (auto _ : state) {
    SceneNode* rig = library.Instantiate("Humanoid");
    world.DestroyImmediate(rig);
  }
}
BENCHMARK(BM_InstantiateRig)->Unit(benchmark::kMicrosecond);

// Ten rigs attacking: state behaviours, transitions and 11-bone sampling.
void BM_AnimateTenRigs(benchmark::State& state) {
  RegisterPhysicsTypes();
  World world;
  ContentLibrary library(world);
  library.Load(ContentLibrary::DefaultDirectory());
  std::vector<Animator*> animators;
  for (int i = 0; i < 10; ++i) {
    SceneNode* rig = library.Instantiate("Humanoid");
    rig->SetPosition({i * 2.0f, 0, 0});
    animators.push_back(rig->GetComponent<Animator>());
  }
  // These ticks let the rigs start before the flags change, and the ten after it carry the switch
  // to Attack, so first-use allocations fall outside the count.
  for (int i = 0; i < 10; ++i) world.Tick(1.0f / 60);
  for (Animator* a : animators) {
    a->SetBool("Idle", false);
    a->SetBool("Attack", true);
  }
  for (int i = 0; i < 10; ++i) world.Tick(1.0f / 60);
  auto& system = world.System<AnimationSystem>();
  std::size_t allocs = 0;
  for (auto _ : state) {
    // Only the animation phase is counted, not a whole Tick.
    std::size_t before = bench::AllocationCount();
    system.AnimationPhase(1.0f / 60);
    allocs += bench::AllocationCount() - before;
  }
  // An average over all passes: one allocation in 1,000 passes gives 0.001.
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / state.iterations());
}
BENCHMARK(BM_AnimateTenRigs)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) { bench::RunQuiet(argc, argv); }

// One frame of the tween manager with 1,000 running tweens, and proof that a
// steady frame allocates nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/tween/TweenManager.h"
#include "support/AllocCounter.h"
#include "support/QuietMain.h"

using namespace engine;

namespace {

struct Props {
  std::vector<float> floats = std::vector<float>(1000);
  std::vector<Vec3> vecs = std::vector<Vec3>(1000);
  int updates = 0;
};

// Endless so the frame stays steady however long the benchmark runs.
void AddFloatTweens(TweenManager& tweens, Props& p, int first, int count) {
  for (int i = first; i < first + count; ++i) {
    float* v = &p.floats[i];
    int* updates = &p.updates;
    tweens
        .To(
            v, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f + 0.001f * i)
        .SetEase(static_cast<Ease>(i % kEaseCount))
        .SetLoops(-1, i % 2 ? LoopType::Yoyo : LoopType::Restart)
        .OnUpdate([updates] { ++*updates; });
  }
}

// A mix as the game makes it: floats, vectors, punches and looping sequences.
void AddMixedTweens(TweenManager& tweens, Props& p) {
  AddFloatTweens(tweens, p, 0, 250);
  for (int i = 250; i < 500; ++i) {
    Vec3* v = &p.vecs[i];
    tweens
        .To(
            v, [v] { return *v; }, [v](Vec3 x) { *v = x; }, Vec3{1, 2, 3}, 0.7f)
        .SetLoops(-1);
  }
  for (int i = 500; i < 750; ++i) {
    Vec3* v = &p.vecs[i];
    tweens
        .Punch(
            v, [v] { return *v; }, [v](Vec3 x) { *v = x; }, Vec3{0.3f, 0.3f, 0.3f}, 0.4f)
        .SetLoops(-1);
  }
  for (int i = 750; i < 1000; i += 2) {
    Vec3* v = &p.vecs[i];
    auto get = [v] { return *v; };
    auto set = [v](Vec3 x) { *v = x; };
    tweens.Sequence(v)
        .Append(tweens.To(v, get, set, Vec3{1.2f, 1.2f, 1.2f}, 0.3f))
        .Append(tweens.To(v, get, set, Vec3{1, 1, 1}, 0.3f))
        .AppendInterval(0.1f)
        .SetLoops(-1);
  }
}

void RunFrames(benchmark::State& state, TweenManager& tweens) {
  tweens.Update(1.0f / 60);  // every start value read, every lazy init done
  std::size_t before = bench::AllocationCount();
  for (auto _ : state) tweens.Update(1.0f / 60);
  std::size_t allocations = bench::AllocationCount() - before;
  state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
  state.counters["allocs_per_update"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_Update1000FloatTweens(benchmark::State& state) {
  TweenManager tweens;
  Props p;
  AddFloatTweens(tweens, p, 0, 1000);
  RunFrames(state, tweens);
}
BENCHMARK(BM_Update1000FloatTweens)->Unit(benchmark::kMicrosecond);

void BM_Update1000MixedTweens(benchmark::State& state) {
  TweenManager tweens;
  Props p;
  AddMixedTweens(tweens, p);
  RunFrames(state, tweens);
}
BENCHMARK(BM_Update1000MixedTweens)->Unit(benchmark::kMicrosecond);

// Creation cost, for comparison: making and finishing 1,000 short tweens.
void BM_Create1000Tweens(benchmark::State& state) {
  TweenManager tweens;
  Props p;
  for (auto _ : state) {
    AddFloatTweens(tweens, p, 0, 1000);
    tweens.Clear();
  }
}
BENCHMARK(BM_Create1000Tweens)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { bench::RunQuiet(argc, argv); }

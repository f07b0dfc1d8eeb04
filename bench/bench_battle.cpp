// The battlefield from the shipped content: building the largest level's map
// from a warm pool and resetting it, a frame of the duel (two commanders
// swinging, the loser thrown as a ragdoll, the winner's label counting up),
// and a drawn frame of a built level at 540 x 960 in software.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/audio/AudioLibrary.h"
#include "engine/content/ContentLibrary.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/PrefsStore.h"
#include "game/battle/field/Castle.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Commander.h"
#include "game/battle/souls/Player.h"
#include "game/battle/templates/TemplateManager.h"
#include "game/level/LevelManager.h"
#include "support/AllocCounter.h"
#include "support/QuietMain.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

// The duel's frames must not touch the heap once warm: the program fails when one did.
bool g_allocated = false;

// The battle scene of content/ in a world of its own.
struct Battlefield {
  World world;
  std::unique_ptr<ContentLibrary> library;

  Battlefield() {
    engine::SetPrefs(nullptr);
    world.Services().Set<engine::PrefsStore>(engine::Prefs());
    RegisterPhysicsTypes();
    library = std::make_unique<ContentLibrary>(world);
    library->Load(ContentLibrary::DefaultDirectory());
    world.Services().SetContentFolder(ContentLibrary::DefaultDirectory());
    world.Services().Set<ContentLibrary>(*library);
    library->LoadScene("battle");
    world.Tick(kFrame);  // Start(): levels and the catalogue are read
  }
  ~Battlefield() { world.Services().Remove<ContentLibrary>(*library); }

  game::MapManager& Map() { return *game::MapManager::Instance; }

  // The shipped level with the most souls.
  game::LevelData Largest() {
    game::LevelManager* levels = game::LevelManager::Instance;
    int best = 1;
    std::size_t most = 0;
    for (int i = 1; i <= levels->LevelCount(); ++i) {
      levels->currentLevel = i;
      game::LevelData d = levels->GetCurrentLevelData();
      std::size_t n = 0;
      for (const auto& c : d.Castles)
        for (const auto& f : c.floors) n += f.souls.size();
      if (n > most) {
        most = n;
        best = i;
      }
    }
    levels->currentLevel = best;
    return levels->GetCurrentLevelData();
  }
  // Every template the level spawns has copies waiting in its pool.
  void WarmPools(const game::LevelData& level) {
    for (int i = 0; i < 3; ++i) {
      Map().Init(level);
      world.Tick(kFrame);
      Map().ResetAll();
      world.Tick(kFrame);
    }
  }
};

void BM_BuildAndResetLargestLevel(benchmark::State& state) {
  Battlefield field;
  const game::LevelData level = field.Largest();
  field.WarmPools(level);
  std::size_t allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    game::LevelData copy = level;  // the level start's own copy, not the map's work
    state.ResumeTiming();
    std::size_t before = bench::AllocationCount();
    field.Map().Init(std::move(copy));
    field.Map().ResetAll();
    allocs += bench::AllocationCount() - before;
    state.PauseTiming();
    field.world.Tick(kFrame);  // queued removals go
    state.ResumeTiming();
  }
  state.counters["allocs_per_build"] =
      benchmark::Counter(static_cast<double>(allocs) / double(state.iterations()));
}
BENCHMARK(BM_BuildAndResetLargestLevel)->Unit(benchmark::kMicrosecond);

// The same with nothing left out: the level's copy, the build, the reset
// and the frame that applies the reset (the queued removals and returns to
// the pool) are all timed and all counted, as a level start costs in play.
void BM_BuildResetAndFrameLargestLevel(benchmark::State& state) {
  Battlefield field;
  const game::LevelData level = field.Largest();
  field.WarmPools(level);
  std::size_t allocs = 0;
  for (auto _ : state) {
    std::size_t before = bench::AllocationCount();
    field.Map().Init(level);
    field.Map().ResetAll();
    field.world.Tick(kFrame);
    allocs += bench::AllocationCount() - before;
  }
  state.counters["allocs_per_build"] =
      benchmark::Counter(static_cast<double>(allocs) / double(state.iterations()));
}
BENCHMARK(BM_BuildResetAndFrameLargestLevel)->Unit(benchmark::kMicrosecond);

// A map of N castles (the largest level's castles over and over), built and reset with
// the frames that apply both, after one warm round: the time a castle costs should stay
// the same as N grows (the counter per_castle), not climb with it.
void BM_BuildManyCastles(benchmark::State& state) {
  Battlefield field;
  const game::LevelData largest = field.Largest();
  const int n = static_cast<int>(state.range(0));
  game::LevelData level = largest.Clone();
  level.Castles.clear();
  for (int i = 0; i < n; ++i) {
    game::LevelData copy = largest.Clone();
    level.Castles.push_back(std::move(copy.Castles[std::size_t(i) % copy.Castles.size()]));
  }
  auto round = [&] {
    field.Map().Init(level);
    field.world.Tick(kFrame);
    field.Map().ResetAll();
    field.world.Tick(kFrame);
  };
  round();
  for (auto _ : state) round();
  // Seconds a castle (the iteration's time over N).
  state.counters["per_castle"] = benchmark::Counter(
      double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildManyCastles)->Arg(15)->Arg(30)->Arg(61)->Arg(122)->Unit(benchmark::kMillisecond);

// A map of N castles, the shipped levels' castles taken in turn, built, run for one frame (its
// bodies enter the simulation) and reset: the time per castle stays flat as N grows when
// building is linear.
void BM_BuildAndResetManyCastles(benchmark::State& state) {
  Battlefield field;
  game::LevelManager* levels = game::LevelManager::Instance;
  game::LevelData level;
  const auto wanted = static_cast<std::size_t>(state.range(0));
  for (int i = 1; level.Castles.size() < wanted; i = i % levels->LevelCount() + 1) {
    levels->currentLevel = i;
    game::LevelData d = levels->GetCurrentLevelData();
    for (auto& c : d.Castles)
      if (level.Castles.size() < wanted) level.Castles.push_back(c.Clone());
  }
  level.PlayerStat = 5;
  level.Init();
  field.Map().Init(level);  // warm the pools
  field.Map().ResetAll();
  field.world.Tick(kFrame);
  using Clock = std::chrono::steady_clock;
  double build = 0, frame = 0, reset = 0;  // seconds in each part
  for (auto _ : state) {
    state.PauseTiming();
    game::LevelData copy = level.Clone();
    state.ResumeTiming();
    const auto t0 = Clock::now();
    field.Map().Init(std::move(copy));
    const auto t1 = Clock::now();
    field.world.Tick(kFrame);  // one frame: the bodies enter the simulation where they stand
    const auto t2 = Clock::now();
    field.Map().ResetAll();
    const auto t3 = Clock::now();
    build += std::chrono::duration<double>(t1 - t0).count();
    frame += std::chrono::duration<double>(t2 - t1).count();
    reset += std::chrono::duration<double>(t3 - t2).count();
    state.PauseTiming();
    field.world.Tick(kFrame);
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["build_ms"] = 1e3 * build / n;
  state.counters["frame_ms"] = 1e3 * frame / n;
  state.counters["reset_ms"] = 1e3 * reset / n;
  state.counters["per_castle"] = benchmark::Counter(
      static_cast<double>(wanted) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildAndResetManyCastles)->Arg(30)->Arg(61)->Arg(122)->Unit(benchmark::kMillisecond);

// One duel: the player (5) steps up to a commander (3) on its floor, both
// swing, the commander is thrown and the player's label counts to 8.
void StartDuel(Battlefield& field) {
  game::MapManager& map = field.Map();
  // The last duel's body goes now, not in the middle of this one.
  if (game::TemplateManager* tm = game::TemplateManager::Instance) tm->ClearTrashObjects();
  map.ResetAll();
  game::LevelData level;
  game::CastleData castle;
  castle.data = {"", "Commander-4-3", ""};
  level.Castles.push_back(castle);
  level.PlayerStat = 5;
  level.Init();
  map.Init(level);
  field.world.Tick(kFrame);
  field.world.Tick(kFrame);
  game::Player* player = map.GetPlayer();
  std::vector<game::Soul*> foes =
      game::MapManager::GetSoulsAt(map.CastleTarget(), game::SoulData::SoulType::Commander);
  auto* foe = foes.empty() ? nullptr : dynamic_cast<game::Commander*>(foes.front());
  if (!player || !foe) return;
  player->Node()->SetParent(foe->Node()->Parent(), false);
  Vec3 p = foe->Node()->LocalPosition();
  player->SetLocalPosition({p.x - 0.9f, p.y, p.z});
  player->Attack(foe);
  foe->Attack(nullptr);
}

void BM_DuelFrame(benchmark::State& state) {
  Battlefield field;
  constexpr int kFrames = 150;  // 2.5 s: swing, hit, throw, lying, count
  for (int warm = 0; warm < 2; ++warm) {
    StartDuel(field);
    for (int i = 0; i < kFrames; ++i) field.world.Tick(kFrame);
  }
  std::size_t allocs = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    StartDuel(field);
    state.ResumeTiming();
    std::size_t before = bench::AllocationCount();
    for (int i = 0; i < kFrames; ++i) field.world.Tick(kFrame);
    allocs += bench::AllocationCount() - before;
    frames += kFrames;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / double(frames));
  state.counters["allocs_per_duel"] =
      benchmark::Counter(static_cast<double>(allocs) / double(state.iterations()));
  state.counters["frame"] = benchmark::Counter(
      static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (allocs > 0) {
    g_allocated = true;
    state.SkipWithError("a duel frame allocated");
  }
}
BENCHMARK(BM_DuelFrame)->Unit(benchmark::kMillisecond);

void BM_DrawnFrameOfLargestLevel(benchmark::State& state) {
  auto device = RenderDevice::CreateOffscreen(540, 960);
  if (!device) {
    state.SkipWithError("no offscreen device");
    return;
  }
  {
    Battlefield field;
    auto& render = field.world.System<RenderSystem>();
    render.SetDevice(device.get());
    field.Map().Init(field.Largest());
    for (int i = 0; i < 60; ++i) field.world.Tick(kFrame);
    std::size_t allocs = 0;
    for (auto _ : state) {
      std::size_t before = bench::AllocationCount();
      field.world.Tick(kFrame);
      allocs += bench::AllocationCount() - before;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs) / double(state.iterations()));
    field.Map().ResetAll();
    field.world.Tick(kFrame);
    render.SetDevice(nullptr);
  }
}
BENCHMARK(BM_DrawnFrameOfLargestLevel)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::RunQuiet(argc, argv);
  return g_allocated ? 1 : 0;
}

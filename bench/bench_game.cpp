// The game as a player sees it: the scene from the one scene builder
// (BuildGame through a Session, as `brawnix --headless` makes it), the
// autoplay bot dragging commanders through the pointer, and every frame
// drawn in software at 540 x 960 with the HUD, the labels, the duel and the
// particles. Frame times are taken one by one, so the counters give the
// median, the 99th percentile and the longest frame, not only a mean.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/backend/Autoplay.h"
#include "app/backend/GameScene.h"
#include "app/backend/RunProfile.h"
#include "app/backend/Session.h"
#include "engine/content/ContentLibrary.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "game/flow/GameController.h"
#include "support/AllocCounter.h"
#include "support/QuietMain.h"

// Set around the measured frames: `break malloc if g_watch` in a debugger
// shows who allocates there.
extern "C" {
volatile bool g_watch = false;
}

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 540, kHeight = 960;


// Resident set size of this process, in bytes.
double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * 4096.0;
}

// What the world holds, for finding what grows: nodes by their parent's name
// and their own, behaviours by class. Written to BENCH_CENSUS (a file) when set.
void CountBelow(const SceneNode& node, std::map<std::string, long>& counts) {
  for (std::size_t i = 0; i < node.ComponentCount(); ++i)
    if (Behaviour* b = node.Component(i)) ++counts[std::string("B ") + typeid(*b).name()];
  for (std::size_t i = 0; i < node.ChildCount(); ++i) {
    const SceneNode& child = *node.Child(i);
    ++counts["N " + node.Name() + "/" + child.Name()];
    CountBelow(child, counts);
  }
}

std::map<std::string, long> Census(World& world) {
  std::map<std::string, long> counts;
  for (std::size_t i = 0; i < world.RootCount(); ++i) {
    ++counts["N /" + world.Root(i)->Name()];
    CountBelow(*world.Root(i), counts);
  }
  return counts;
}

struct DrawnGame {
  app::GlobalOptions opts;
  app::RunOptions run;
  std::unique_ptr<RenderDevice> device;
  std::unique_ptr<app::Session> session;
  app::AutoplayBot* bot = nullptr;
  std::FILE* quiet = nullptr;

  DrawnGame() {
    // As the headless runner does: no display, no sound card.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    opts.contentDir = ContentLibrary::DefaultDirectory();
    opts.dataDir = (std::filesystem::temp_directory_path() / "brawnix-bench-game").string();
    quiet = std::fopen("/dev/null", "w");
    run.profile = app::RunProfile::DirectBot();
    run.render = true;
    run.drawWidth = kWidth;
    run.drawHeight = kHeight;
    std::string error;
    app::OpenRunServices(opts, run.profile, error);
    device = RenderDevice::CreateOffscreen(kWidth, kHeight);
    session = std::make_unique<app::Session>(opts, run, true, device.get());
    if (device) session->World().System<RenderSystem>().SetDevice(device.get());
    session->Build([](World& world, app::AppServices& services) {
      if (!app::BuildGame(world, services)) return false;
      world.Tick(0);  // the catalogue is read
      return true;
    });
  }
  ~DrawnGame() {
    session->World().System<RenderSystem>().SetDevice(nullptr);
    session.reset();
    device.reset();
    app::CloseRunServices();
    if (quiet) std::fclose(quiet);
  }
  World& GetWorld() { return session->World(); }

  void NewBot(std::vector<app::AutoplayLevel> levels) {
    if (bot) GetWorld().Destroy(bot->Node());
    bot = GetWorld().CreateNode("Autoplay")->AddComponent<app::AutoplayBot>();
    bot->levels = std::move(levels);
    bot->out = quiet;
  }
};

double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size() - 1) + 0.5));
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
  return v[k];
}

// A level played over and over by the bot, every frame drawn. Arg: the
// catalogue level (20: ten drops with bosses, chests and traps; 42: the
// shipped level with the most souls).
void BM_GameFrameDrawn(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  DrawnGame game;
  if (!game.device) {
    state.SkipWithError("no offscreen device");
    return;
  }
  // Warm-up: the level played through twice fills every pool and the text
  // cache with what the level shows.
  for (int round = 0; round < 2; ++round) {
    game.NewBot({{level, {}, {}}});
    for (int i = 0; i < 60 * 120 && !game.bot->done; ++i) game.session->Tick(kFrame);
  }
  game.NewBot({{level, {}, {}}});
  using Clock = std::chrono::steady_clock;
  std::vector<double> all, encounter;
  all.reserve(std::size_t(state.max_iterations) + 1);
  encounter.reserve(std::size_t(state.max_iterations) + 1);
  std::size_t allocs = 0, encounterAllocs = 0;
  for (auto _ : state) {
    if (game.bot->done) {
      state.PauseTiming();
      game.NewBot({{level, {}, {}}});
      state.ResumeTiming();
    }
    game::GameController* gc = game::GameController::Instance;
    const std::size_t before = bench::AllocationCount();
    g_watch = true;
    const auto t0 = Clock::now();
    game.session->Tick(kFrame);
    g_watch = false;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const std::size_t made = bench::AllocationCount() - before;
    allocs += made;
    all.push_back(ms);
    if (gc && gc->EncounterRunning()) {
      encounter.push_back(ms);
      encounterAllocs += made;
    }
  }
  const double frames = double(all.size());
  const double encounterFrames = double(encounter.size());
  state.counters["allocs_per_frame"] = double(allocs) / frames;
  state.counters["p50_ms"] = Percentile(all, 0.50);
  state.counters["p99_ms"] = Percentile(all, 0.99);
  state.counters["max_ms"] = *std::max_element(all.begin(), all.end());
  if (!encounter.empty()) {
    state.counters["enc_frames"] = encounterFrames;
    state.counters["enc_allocs_per_frame"] = double(encounterAllocs) / encounterFrames;
    state.counters["enc_p50_ms"] = Percentile(encounter, 0.50);
    state.counters["enc_p99_ms"] = Percentile(encounter, 0.99);
    state.counters["enc_max_ms"] = *std::max_element(encounter.begin(), encounter.end());
  }
}
// Fixed frames (about 50 s of play) so every repetition sees the same rounds.
BENCHMARK(BM_GameFrameDrawn)->Arg(20)->Arg(42)->Iterations(3000)->Unit(benchmark::kMillisecond);

// Resident memory while the bot plays levels 1 to 100 one after the other,
// every frame drawn: what a long session costs. The counters are the
// resident size after the first level and after the last, the largest seen
// after any level, and the growth from the first to the last.
void BM_ResidentOver100Levels(benchmark::State& state) {
  // BENCH_COUNT: fewer (or more) levels, for a quick look.
  const char* levelsAsked = std::getenv("BENCH_COUNT");
  const int count =
      levelsAsked ? std::max(1, std::atoi(levelsAsked)) : static_cast<int>(state.range(0));
  for (auto _ : state) {
    DrawnGame game;
    if (!game.device) {
      state.SkipWithError("no offscreen device");
      return;
    }
    std::vector<app::AutoplayLevel> levels;
    for (int n = 1; n <= count; ++n) levels.push_back({n, {}, {}});
    // BENCH_REPEAT: the same levels once more, to tell a pool's high-water mark from a leak.
    if (std::getenv("BENCH_REPEAT"))
      for (int n = 1; n <= count; ++n) levels.push_back({n, {}, {}});
    game.NewBot(std::move(levels));
    std::vector<double> rss;
    rss.reserve(std::size_t(count) + 1);
    // What grows beside: the text cache's bytes and the behaviours in the world.
    double textFirst = 0, textLast = 0, behavioursFirst = 0, behavioursLast = 0;
    int seen = 0;
    std::int64_t frames = 0;
    while (!game.bot->done && frames < std::int64_t(count) * 60 * 120) {
      game.session->Tick(kFrame);
      ++frames;
      if (game.bot->report.levels != seen) {
        seen = game.bot->report.levels;
        rss.push_back(ResidentBytes());
        textLast = double(game.device->CachedTextBytes());
        behavioursLast = double(game.GetWorld().BehaviourCount());
        if (const char* path = std::getenv("BENCH_CENSUS"); path && (seen == 1 || seen % 10 == 0)) {
          std::ofstream out(path, std::ios::app);
          for (const auto& [what, n] : Census(game.GetWorld()))
            out << seen << '\t' << n << '\t' << what << '\n';
          out << seen << "\t" << behavioursLast << "\tBEHAVIOURS\t" << ResidentBytes() << '\t'
              << mallinfo2().uordblks << '\n';
        }
        if (seen == 1) {
          textFirst = textLast;
          behavioursFirst = behavioursLast;
        }
      }
    }
    // BENCH_COPYSIZE: what one more awake copy of each template costs on the C heap (a first copy
    // is made and drawn before, so the world's own lists have grown for it already).
    if (const char* path = std::getenv("BENCH_COPYSIZE")) {
      std::ofstream out(path);
      World& w = game.GetWorld();
      SceneNode& storage = *w.Storage().Child(0);
      for (std::size_t i = 0; i < storage.ChildCount(); ++i) {
        const SceneNode* templ = storage.Child(i);
        SceneNode* first = w.Instantiate(*templ);
        w.Tick(kFrame);
        const std::size_t before = mallinfo2().uordblks;
        SceneNode* copy = w.Instantiate(*templ);
        w.Tick(kFrame);
        const std::size_t after = mallinfo2().uordblks;
        out << long(after) - long(before) << '\t' << templ->Name() << '\n';
        w.DestroyImmediate(copy);
        w.DestroyImmediate(first);
      }
    }
    if (rss.empty()) {
      state.SkipWithError("no level was played");
      return;
    }
    constexpr double kMiB = 1024.0 * 1024.0;
    state.counters["levels"] = double(seen);
    state.counters["wins"] = double(game.bot->report.wins);
    state.counters["frames"] = double(frames);
    state.counters["rss_first_MiB"] = rss.front() / kMiB;
    state.counters["rss_last_MiB"] = rss.back() / kMiB;
    state.counters["rss_max_MiB"] = *std::max_element(rss.begin(), rss.end()) / kMiB;
    state.counters["growth_pct"] = 100.0 * (rss.back() - rss.front()) / rss.front();
    state.counters["text_first_MiB"] = textFirst / kMiB;
    state.counters["text_last_MiB"] = textLast / kMiB;
    state.counters["behaviours_first"] = behavioursFirst;
    state.counters["behaviours_last"] = behavioursLast;
  }
}
BENCHMARK(BM_ResidentOver100Levels)->Arg(100)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { bench::RunQuiet(argc, argv); }

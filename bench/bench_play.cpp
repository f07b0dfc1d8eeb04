// A frame of real play: the game scene as the app builds it (battlefield,
// HUD, flow, screens), a level built and the autoplay bot dragging the
// commander through the pointer, as a finger would. The frames that count
// are those with an encounter running (a duel, a ragdoll thrown, a label
// counting); logic and physics only, nothing is drawn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/backend/Autoplay.h"
#include "app/backend/GameScene.h"
#include "app/backend/RunProfile.h"
#include "app/backend/Session.h"
#include "engine/content/ContentLibrary.h"
#include "engine/scene/World.h"
#include "game/flow/GameController.h"
#include "support/AllocCounter.h"
#include "support/QuietMain.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

// The level the bot plays, over and over: ten drops, duels with bosses and
// commanders, chests and traps.
constexpr int kLevel = 20;

// Set around the frames that count: `break malloc if g_watch` in a debugger
// shows who allocates there.
volatile bool g_watch = false;

struct PlayedGame {
  app::GlobalOptions opts;
  app::RunOptions run;
  std::unique_ptr<app::Session> session;
  app::AutoplayBot* bot = nullptr;
  std::FILE* quiet = nullptr;

  PlayedGame() {
    opts.contentDir = ContentLibrary::DefaultDirectory();
    opts.dataDir = (std::filesystem::temp_directory_path() / "brawnix-bench-play").string();
    quiet = std::fopen("/dev/null", "w");
    // The bot's direct path, as `brawnix autoplay` runs it.
    run.profile = app::RunProfile::DirectBot();
    std::string error;
    app::OpenRunServices(opts, run.profile, error);
    session = std::make_unique<app::Session>(opts, run, true, nullptr);
    session->Build([](World& world, app::AppServices& services) {
      if (!app::BuildGame(world, services)) return false;
      world.Tick(0);  // the catalogue is read
      return true;
    });
  }
  ~PlayedGame() {
    session.reset();
    app::CloseRunServices();
    if (quiet) std::fclose(quiet);
  }

  World& GetWorld() { return session->World(); }

  // A bot for one more round of the level.
  void NewBot() {
    if (bot) GetWorld().Destroy(bot->Node());
    bot = GetWorld().CreateNode("Autoplay")->AddComponent<app::AutoplayBot>();
    bot->levels = {{kLevel, {}, {}}};
    bot->out = quiet;
  }
};

void BM_PlayFrame(benchmark::State& state) {
  PlayedGame game;
  // Warm-up: the level played through twice fills every pool it uses.
  for (int round = 0; round < 2; ++round) {
    game.NewBot();
    for (int i = 0; i < 60 * 120 && !game.bot->done; ++i) game.session->Tick(kFrame);
  }
  game.NewBot();
  using Clock = std::chrono::steady_clock;
  std::size_t allocs = 0, encounterAllocs = 0;
  std::int64_t frames = 0, encounterFrames = 0;
  double encounterSeconds = 0;
  for (auto _ : state) {
    if (game.bot->done) {
      state.PauseTiming();
      game.NewBot();
      state.ResumeTiming();
    }
    game::GameController* gc = game::GameController::Instance;
    g_watch = gc && gc->EncounterRunning();
    const std::size_t before = bench::AllocationCount();
    const auto t0 = Clock::now();
    game.session->Tick(kFrame);
    const auto t1 = Clock::now();
    g_watch = false;
    const std::size_t made = bench::AllocationCount() - before;
    allocs += made;
    ++frames;
    if (gc && gc->EncounterRunning()) {
      encounterAllocs += made;
      ++encounterFrames;
      encounterSeconds += std::chrono::duration<double>(t1 - t0).count();
    }
  }
  // Where the allocations come from (found with the debugger on g_watch): none in the frames
  // of an encounter; the rest is the bot's own planning and the level starts.
  state.SetLabel(
      "allocations: the bot's planning (Solve, EncounterModel, GameBusy's floor lists) and level "
      "starts (the level copy, store reads, analytics); none while an encounter runs");
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
  if (encounterFrames > 0) {
    state.counters["encounter_frames"] = static_cast<double>(encounterFrames);
    state.counters["encounter_frame_ms"] = 1e3 * encounterSeconds / double(encounterFrames);
    state.counters["allocs_per_encounter_frame"] =
        static_cast<double>(encounterAllocs) / static_cast<double>(encounterFrames);
  }
}
// Fixed frames: about 50 s of play, several rounds of the level.
BENCHMARK(BM_PlayFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { bench::RunQuiet(argc, argv); }

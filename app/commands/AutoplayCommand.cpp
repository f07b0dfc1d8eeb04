// brawnix autoplay [--levels DIR | --from N --count K] [--window] [--speed X] [--render]
//                  [--screens [--watch-ads] [--start-button PATH]] [--hints]:
// a bot plays levels through the game's real pointer input, with moves from
// the solver, and checks that every level ends as the solver predicts. One
// JSON line per level, then a summary; exit 0 only when all agree. With
// --screens it starts at the loading screen and goes through the start and
// complete screens by taps, and checks every rise of the coin balance. With
// --hints it makes no move of its own: it taps the hint button and drops on
// the floor the hint lights, and every level must end in a win.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CliChecks.h"
#include "app/CommandRegistry.h"
#include "app/backend/Autoplay.h"
#include "app/backend/GameScene.h"
#include "app/backend/RunProfile.h"
#include "app/backend/Runner.h"
#include "engine/scene/World.h"
#include "game/economy/DataManager.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelManager.h"

namespace app {

namespace {

struct AutoplayOptions {
  std::string levelsDir;
  int from = 1;
  int count = 0;  // 0: to the end of the catalogue
  bool window = false;
  double speed = 1;
  bool render = false;
  bool trace = false;
  bool screens = false;
  bool hints = false;
  bool watchAds = false;
  std::string startButton = "Start/ButtonStart/Face";
  bool economy = false;
};

// Every level file of a folder, in name order, as written (no variants).
bool ReadFolder(const std::string& dir, std::vector<AutoplayLevel>& out) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    std::fprintf(stderr, "autoplay: %s is not a folder\n", dir.c_str());
    return false;
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".json" &&
        e.path().filename() != "index.json")
      files.push_back(e.path());
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "autoplay: no level files in %s\n", dir.c_str());
    return false;
  }
  int n = 0;
  for (const fs::path& p : files) {
    game::LevelParseResult r = game::LoadLevelFile(p.string(), p.filename().string());
    if (!r.Ok()) {
      std::fprintf(stderr, "autoplay: %s\n", r.error.c_str());
      return false;
    }
    out.push_back({++n, p.filename().string(), std::move(r.level)});
  }
  return true;
}

int Run(const AutoplayOptions& o, GlobalOptions& opts) {
  std::vector<AutoplayLevel> levels;
  bool fromFolder = !o.levelsDir.empty();
  if (fromFolder && !ReadFolder(o.levelsDir, levels)) return 2;
  ApplySeed(opts);
  // Hints past the free one are paid for with rewarded ads: the bot watches them, so on the
  // direct path (no ads unless asked) they must fill.
  if (o.hints && opts.ads.empty()) opts.ads = "always";
  // Through the screens the run is the player's game; the direct path is the one that differs.
  RunOptions run;
  run.profile = o.screens ? RunProfile::Player() : RunProfile::DirectBot();
  run.render = o.render;
  std::string busy;
  if (!OpenRunServices(opts, run.profile, busy)) {
    std::fprintf(stderr, "autoplay: %s\n", busy.c_str());
    return 1;
  }
  AutoplayBot* bot = nullptr;
  AutoplayReport report;
  SceneBuilder build = [&](engine::World& world, AppServices& services) {
    // A player who has reached a later level has launched before: the start screen, not the
    // first launch straight into level 1. Written to the world's store before the screens wake.
    if (o.screens && o.from > 1) {
      engine::World::CurrentScope current(world);
      game::DataManager::SetFirstPlayTime(false);
    }
    if (o.screens) services.level = o.from;
    if (!BuildGame(world, services)) return false;
    world.SetTimeScale(static_cast<float>(o.speed));
    if (!fromFolder) {
      // The catalogue is built before the first frame; the bot reads its
      // size once it is.
      game::LevelManager* lm = game::LevelManager::Instance;
      int total = lm ? lm->LevelCount() : 0;
      if (total == 0) world.Tick(0);
      total = lm ? lm->LevelCount() : 0;
      int last = o.count > 0 ? std::min(total, o.from + o.count - 1) : total;
      if (o.from < 1 || o.from > total) {
        std::fprintf(stderr, "autoplay: --from %d is outside the catalogue (1 to %d)\n", o.from,
                     total);
        return false;
      }
      for (int n = o.from; n <= last; ++n) levels.push_back({n, {}, {}});
    }
    bot = world.CreateNode("Autoplay")->AddComponent<AutoplayBot>();
    bot->levels = levels;
    bot->fromFolder = fromFolder;
    bot->trace = o.trace;
    bot->screens = o.screens;
    bot->hints = o.hints;
    bot->watchAds = o.watchAds;
    bot->startButton = o.startButton;
    bot->economy = o.economy;
    // Quit once the bot is done, and keep what it found.
    auto* services_ = &services;
    bot->onDone = [services_, &report](const AutoplayReport& r) {
      report = r;
      services_->RequestQuit();
    };
    return true;
  };
  int rc = o.window ? RunWindow(opts, build, run) : RunHeadless(opts, build, run);
  CloseRunServices();  // the store closes with the run
  if (rc != 0) return rc;
  if (report.levels == 0) {
    std::fprintf(stderr, "autoplay: no level was played\n");
    return 1;
  }
  if (report.coinErrors > 0) {
    std::fprintf(stderr, "autoplay: %d coin balance(s) off; first: %s\n", report.coinErrors,
                 report.firstCoinError.c_str());
    return 1;
  }
  if (report.disagreements > 0) {
    std::fprintf(stderr,
                 "autoplay: %d level(s) ended otherwise than the solver predicted; first: %s\n",
                 report.disagreements, report.firstDisagreement.c_str());
    return 1;
  }
  return 0;
}

CommandRegistrar reg([](CLI::App& cli, GlobalOptions& opts) {
  auto o = std::make_shared<AutoplayOptions>();
  CLI::App* sub = cli.add_subcommand(
      "autoplay", "A bot plays levels through the real drag input, moves from the solver");
  auto* dir = sub->add_option("--levels", o->levelsDir,
                              "Play each level file of a folder once, in name order");
  sub->add_option("--from", o->from, "First catalogue level")
      ->check(app::WholeNumber(1, 1000000))
      ->excludes(dir);
  sub->add_option("--count", o->count, "How many catalogue levels (default: to the end)")
      ->check(app::WholeNumber(1, 1000000))
      ->excludes(dir);
  sub->add_flag("--window", o->window, "Play in a window, to watch");
  sub->add_option("--speed", o->speed, "Game speed (time scale)")->check(CLI::Range(0.1, 100.0));
  sub->add_flag("--render", o->render, "Headless: draw every frame offscreen");
  sub->add_flag("--trace", o->trace, "Write each drop to stderr");
  sub->add_flag("--hints", o->hints,
                "Play by the hint button alone: tap it, watch its ad, drop on the floor it lights "
                "(--ads always unless --ads is given)");
  auto* screens = sub->add_flag(
      "--screens", o->screens,
      "Start at the loading screen and go through the start and complete screens by taps");
  screens->excludes(dir);
  sub->add_flag("--watch-ads", o->watchAds,
                "With --screens: take the more-gold reward, watching the rewarded ad")
      ->needs(screens);
  sub->add_flag("--economy", o->economy,
                "With --screens: after the levels, buy in the shop, spin the wheel and switch the "
                "sound, by taps")
      ->needs(screens);
  sub->add_option("--start-button", o->startButton,
                  "With --screens: the start button's node path or name")
      ->needs(screens);
  sub->callback([o, &opts] {
    opts.commandRan = true;
    opts.exitCode = Run(*o, opts);
  });
});

}  // namespace

}  // namespace app

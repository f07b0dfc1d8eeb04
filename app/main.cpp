// brawnix: the game, its headless mode and the level tools in one binary.
//   brawnix               the game in a window
//   brawnix --headless    the same loop without window or sound
//   brawnix <tool> ...    see --help
#include <cmath>
#include <cstdio>

#include "app/CommandRegistry.h"
#include "app/backend/Runner.h"
#include "app/backend/Showcase.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/PrefsStore.h"

int main(int argc, char** argv) {
  CLI::App cli{"Brawnix - a puzzle-battle game for phones held upright"};
  cli.set_version_flag("--version", std::string("brawnix ") + BRAWNIX_VERSION);
  app::GlobalOptions opts;
  cli.add_option("--data-dir", opts.dataDir, "Where the player's progress is stored");
  cli.add_option("--content", opts.contentDir, "Content folder (levels, templates, sounds)");
  cli.add_option("--seed", opts.seed, "Seed every random source, for repeatable runs");
  cli.add_flag("--headless", opts.headless, "Run without a window or audio device");

  app::RunOptions run;
  std::vector<std::string> clicks;
  cli.add_option("--frames", run.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
  cli.add_option("--seconds", run.seconds, "Stop after S seconds of game time")
      ->check(CLI::Range(0.0, 1e7));
  cli.add_option("--click", clicks,
                 "Scripted tap at X,Y (game-view pixels, 1080x1920) or on a node by path, "
                 "at @T seconds (default 0.5); repeatable");
  cli.add_flag("--render", run.render, "Headless: draw every frame offscreen");
  cli.add_option("--screenshot", run.screenshot, "Headless: save the last frame as a PNG");
  cli.add_flag("--log-haptics", run.logHaptics, "Write vibration requests to the log");

  // Global options may also follow a subcommand (`levels generate --seed 7`).
  cli.fallthrough();
  for (auto& add : app::Commands()) add(cli, opts);
  cli.require_subcommand(0, 1);
  CLI11_PARSE(cli, argc, argv);
  if (opts.commandRan) return opts.exitCode;

  for (const std::string& c : clicks) {
    auto click = app::ParseClick(c);
    if (!click) {
      std::fprintf(stderr, "brawnix: --click wants X,Y or a node path, with @SECONDS: \"%s\"\n",
                   c.c_str());
      return 2;
    }
    run.clicks.push_back(*click);
  }
  if (!opts.headless && (run.render || !run.screenshot.empty())) {
    std::fprintf(stderr, "brawnix: --render and --screenshot need --headless\n");
    return 2;
  }

  app::ApplySeed(opts);
  // The player's progress: one store file in the data folder, opened once.
  std::string busy;
  auto prefs = engine::PrefsStore::Open(engine::DataDirectory(opts.dataDir) / "prefs.db", busy);
  if (!prefs) {
    std::fprintf(stderr, "brawnix: %s\n", busy.c_str());
    return 1;
  }
  engine::SetPrefs(std::move(prefs));
  // Until the game has its own scene, both modes run the engine showcase.
  app::SceneBuilder scene = app::BuildShowcase;
  return opts.headless ? app::RunHeadless(opts, scene, run) : app::RunWindow(opts, scene, run);
}

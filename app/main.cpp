// brawnix: the game, its headless mode and the level tools in one binary.
//   brawnix               the game in a window
//   brawnix --headless    the same loop without window or sound
//   brawnix <tool> ...    see --help
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/CliChecks.h"
#include "app/CommandRegistry.h"
#include "app/backend/Runner.h"
#include "app/backend/Scenes.h"
#include "engine/scene/World.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/PrefsStore.h"
#include "game/services/AdsOptions.h"
#include "game/services/AnalyticsService.h"

namespace {

// One line for a usage error, and exit code 2 whatever CLI11's own would be.
int UsageError(const std::string& what) {
  std::string line = what;
  for (char& c : line)
    if (c == '\n') c = ' ';
  while (!line.empty() && line.back() == ' ') line.pop_back();
  std::fprintf(stderr, "brawnix: %s (see --help)\n", line.c_str());
  return 2;
}

// Subcommand help lists the options that may come before or after it too.
void ListGlobalOptions(CLI::App& cli, const std::vector<const CLI::Option*>& globals) {
  std::string text = "\nGlobal options (before or after the subcommand):\n";
  for (const CLI::Option* o : globals) {
    std::string name = o->get_name() + " " + o->get_type_name();
    char line[256];
    std::snprintf(line, sizeof line, "  %-26s %s\n", name.c_str(), o->get_description().c_str());
    text += line;
  }
  std::vector<CLI::App*> todo = cli.get_subcommands([](CLI::App*) { return true; });
  while (!todo.empty()) {
    CLI::App* sub = todo.back();
    todo.pop_back();
    sub->footer(text);
    for (CLI::App* s : sub->get_subcommands([](CLI::App*) { return true; })) todo.push_back(s);
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Brawnix - a puzzle-battle game for phones held upright"};
  cli.footer("\n`brawnix paths` shows which content and data folders are in use.\n");
  cli.set_version_flag("--version", std::string("brawnix ") + BRAWNIX_VERSION);
  app::GlobalOptions opts;
  std::vector<const CLI::Option*> globals = {
      cli.add_option("--data-dir", opts.dataDir, "Where the player's progress is stored"),
      cli.add_option("--content", opts.contentDir, "Content folder (levels, templates, sounds)"),
      cli.add_option("--seed", opts.seed, "Seed every random source, for repeatable runs")
          ->check(app::SeedNumber()),
  };
  cli.add_flag("--headless", opts.headless, "Run without a window or audio device");
  std::string remoteConfig, remoteConfigStatus = "ok";
  cli.add_option("--remote-config", remoteConfig,
                 "Remote configuration values, a JSON file (default: remote_config.json in the "
                 "data folder)");
  cli.add_option("--remote-config-status", remoteConfigStatus,
                 "Make every remote-configuration fetch end so")
      ->check(CLI::IsMember({"ok", "throttled", "error", "pending", "cancel"}))
      ->capture_default_str();

  app::RunOptions run;
  std::vector<std::string> clicks;
  cli.add_option("--frames", run.frames, "Stop after N frames")
      ->check(app::WholeNumber(0, 1'000'000'000));
  cli.add_option("--seconds", run.seconds, "Stop after S seconds of game time")
      ->check(app::FiniteNumber(0.0, 1e7));
  cli.add_option("--click", clicks,
                 "Scripted tap at X,Y (game-view pixels, 1080x1920) or on a node by path, "
                 "at @T seconds (default 0.5); repeatable");
  cli.add_flag("--fullscreen", run.fullscreen, "Start fullscreen (F11 or Alt+Enter switch)");
  cli.add_flag("--render", run.render, "Headless: draw every frame offscreen");
  cli.add_option("--screenshot", run.screenshot, "Headless: save the last frame as a PNG");
  cli.add_flag("--log-haptics", run.logHaptics, "Write vibration requests to the log");
  std::string sceneName = "game";
  int level = 0;
  cli.add_option("--scene", sceneName, "Scene to run (" + app::SceneNames() + ")")
      ->capture_default_str();
  cli.add_option("--level", level, "Level to show in the battle scene")
      ->check(CLI::Range(1, 100000));
  std::string& ads = opts.ads;
  cli.add_option("--ads", ads,
                 "Simulated ad network: off, always, fail, noshow or a fill rate 0..1")
      ->check([](const std::string& s) {
        return game::ParseAdsBehaviour(s) ? std::string() : "off, always, fail, noshow or 0..1";
      });

  // Global options may also follow a subcommand (`levels generate --seed 7`).
  cli.fallthrough();
  for (auto& add : app::Commands()) add(cli, opts);
  ListGlobalOptions(cli, globals);
  cli.require_subcommand(0, 1);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return cli.exit(e);  // --help, --version
  } catch (const CLI::ParseError& e) {
    return UsageError(e.what());
  }
  if (opts.commandRan) return opts.exitCode;

  for (const std::string& c : clicks) {
    auto click = app::ParseClick(c);
    if (!click) return UsageError("--click wants X,Y or a node path, with @SECONDS: \"" + c + "\"");
    run.clicks.push_back(*click);
  }
  if (!opts.headless && (run.render || !run.screenshot.empty()))
    return UsageError("--render and --screenshot need --headless");
  if (opts.headless && run.fullscreen)
    return UsageError("--fullscreen needs a window, not --headless");
  if (!run.screenshot.empty()) {
    if (std::string why = app::PngNameProblem(run.screenshot); !why.empty())
      return UsageError("--screenshot: " + why);
    if (std::string why = app::WritableProblem(run.screenshot); !why.empty()) {
      std::fprintf(stderr, "brawnix: cannot write %s: %s\n", run.screenshot.c_str(), why.c_str());
      return 1;
    }
  }
  std::string why;
  std::string content = app::ResolveContentDir(opts, &why);
  std::error_code ec;
  if (!std::filesystem::is_directory(content, ec)) {
    std::fprintf(stderr, "brawnix: no content folder at %s (%s); give one with --content DIR\n",
                 content.c_str(), why.c_str());
    return 1;
  }

  app::ApplySeed(opts);
  game::SetAdsOptions({ads.empty() ? game::AdsBehaviour{} : *game::ParseAdsBehaviour(ads),
                       engine::DataDirectory(opts.dataDir).string()});
  // The player's progress: one store file in the data folder, opened once.
  std::string busy;
  auto prefs = engine::PrefsStore::Open(engine::DataDirectory(opts.dataDir) / "prefs.db", busy);
  if (!prefs) {
    std::fprintf(stderr, "brawnix: %s\n", busy.c_str());
    return 1;
  }
  engine::SetPrefs(std::move(prefs));
  app::SceneBuilder built = app::FindScene(sceneName);
  if (!built) {
    std::fprintf(stderr, "brawnix: --scene wants one of %s, got \"%s\"\n",
                 app::SceneNames().c_str(), sceneName.c_str());
    return 2;
  }
  // Our own analytics service: events into the data folder, remote values from a file.
  game::AnalyticsService analytics(game::AnalyticsService::InDataFolder(
      engine::DataDirectory(opts.dataDir), remoteConfig,
      game::ParseFetchForce(remoteConfigStatus).value_or(game::FetchForce::Ok)));
  app::SceneBuilder scene = [built, level, &analytics](engine::World& world,
                                                       app::AppServices& services) {
    services.level = level;
    world.Services().Set<game::AnalyticsService>(analytics);
    return built(world, services);
  };
#ifdef __EMSCRIPTEN__
  // The page's loop takes over; what main made here stays for the page's life.
  return app::RunWeb(opts, scene, run);
#else
  return opts.headless ? app::RunHeadless(opts, scene, run) : app::RunWindow(opts, scene, run);
#endif
}

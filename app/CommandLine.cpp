/*
 * Declares the options with CLI11, bound by reference to the fields of CommandLine, so parsing
 * writes straight into opts, run, sceneName, level and m_clicks. The constructor also runs the
 * registered CommandAdders and then puts the global options into the help of the subcommands they
 * made. Parse hands argv to CLI11, turns its exceptions into exit codes, returns a tool's code if
 * one ran, and otherwise lets CheckRun judge the game's flags together. An empty optional means
 * the game should start.
 */
#include "app/CommandLine.h"

#include <cstdio>

#include "app/CliChecks.h"
#include "app/backend/Scenes.h"
#include "engine/base/Log.h"
#include "game/services/AdsOptions.h"

namespace app {
namespace {

// Subcommand help lists the options that may come before or after it too.
void ListGlobalOptions(CLI::App& cli, const std::vector<const CLI::Option*>& globals) {
  std::string text = "\nGlobal options (before or after the subcommand):\n";
  for (const CLI::Option* o : globals) {
    std::string name = o->get_name() + " " + o->get_type_name();
    char line[256];
    std::snprintf(line, sizeof line, "  %-26s %s\n", name.c_str(), o->get_description().c_str());
    text += line;
  }
  // The filter that accepts everything is needed: without one CLI11 returns the subcommands
  // already parsed, and here there are none yet. The stack then reaches nested ones, so a
  // subcommand of a subcommand gets the footer too.
  std::vector<CLI::App*> todo = cli.get_subcommands([](CLI::App*) { return true; });
  while (!todo.empty()) {
    CLI::App* sub = todo.back();
    todo.pop_back();
    sub->footer(text);
    for (CLI::App* s : sub->get_subcommands([](CLI::App*) { return true; })) todo.push_back(s);
  }
}

}  // namespace

int UsageError(const std::string& what) {
  // Newlines become spaces and trailing ones are dropped, so a message of two lines still prints
  // as one.
  std::string line = what;
  for (char& c : line)
    if (c == '\n') c = ' ';
  while (!line.empty() && line.back() == ' ') line.pop_back();
  std::fprintf(stderr, "brawnix: %s (see --help)\n", line.c_str());
  return 2;
}

CommandLine::CommandLine() {
  CLI::App& cli = m_cli;
  cli.footer("\n`brawnix paths` shows which content and data folders are in use.\n");
  cli.set_version_flag("--version", std::string("brawnix ") + BRAWNIX_VERSION);
  // The options gathered here are the ones the subcommand footers show, in this order. CLI11 owns
  // them; the list only points at them.
  std::vector<const CLI::Option*> globals = {
      cli.add_option("--data-dir", opts.dataDir, "Where the player's progress is stored")
          ->check(NonEmptyPath()),
      cli.add_option("--content", opts.contentDir, "Content folder (levels, templates, sounds)"),
      cli.add_option("--seed", opts.seed, "Seed every random source, for repeatable runs")
          ->check(SeedNumber()),
      // At once, so a subcommand that runs during the parse already logs so.
      cli.add_flag_callback(
             "--verbose", [] { engine::Log::SetTerminalLevel(engine::LogLevel::Info); },
             "Show every log line on the terminal, not only warnings and errors")
          ->trigger_on_parse(),
  };
  cli.add_flag("--headless", opts.headless, "Run without a window or audio device");
  cli.add_option("--remote-config", opts.remoteConfig,
                 "Remote configuration values, a JSON file (default: remote_config.json in the "
                 "data folder)");
  cli.add_option("--remote-config-status", opts.remoteConfigStatus,
                 "Make every remote-configuration fetch end so")
      ->check(CLI::IsMember({"ok", "throttled", "error", "pending", "cancel"}))
      ->capture_default_str();

  cli.add_option("--frames", run.frames, "Stop after N frames")
      ->check(WholeNumber(0, 1'000'000'000));
  cli.add_option(
         "--seconds", run.seconds,
         "Stop after S seconds of the run (an ad that holds the game does not hold this clock)")
      ->check(FiniteNumber(0.0, 1e7));
  cli.add_option("--click", m_clicks,
                 "Scripted tap at X,Y (game-view pixels, 1080x1920) or on a node by path, "
                 "at @T seconds (default 0.5); repeatable");
  cli.add_flag("--fullscreen", run.fullscreen, "Start fullscreen (F11 or Alt+Enter switch)");
  cli.add_flag("--render", run.render, "Headless: draw every frame offscreen");
  cli.add_option("--screenshot", run.screenshot, "Headless: save the last frame as a PNG");
  cli.add_flag("--log-haptics", run.logHaptics,
               "Write vibration requests to the log (the terminal shows them with --verbose)");
  cli.add_option("--scene", sceneName, "Scene to run (" + SceneNames() + ")")
      ->capture_default_str();
  // The lowest value accepted is 1, so a level of 0 after parsing means the option was not given.
  cli.add_option("--level", level, "Level to play (or show in the battle scene)")
      ->check(WholeNumber(1, 100000));
  cli.add_option("--ads", opts.ads,
                 "Simulated ad network: off, always, fail, noshow or a fill rate 0..1")
      ->check([](const std::string& s) {
        // A validator accepts by returning an empty string, so a successful parse gives that and a
        // failed one gives the list of accepted values.
        return game::ParseAdsBehaviour(s) ? std::string() : "off, always, fail, noshow or 0..1";
      });

  // Global options may also follow a subcommand (`levels generate --seed 7`).
  cli.fallthrough();
  // CLI11 copies the fallthrough setting into a subcommand when it is created, so
  // cli.fallthrough() has to come before this loop. ListGlobalOptions has to come after it,
  // because it writes to the subcommands made here.
  for (auto& add : Commands()) add(cli, opts);
  ListGlobalOptions(cli, globals);
  // No subcommand means the game itself runs; two side by side are a usage error.
  cli.require_subcommand(0, 1);
}

std::optional<int> CommandLine::Parse(int argc, const char* const* argv) {
  try {
    m_cli.parse(argc, argv);
  } catch (const CLI::Success& e) {
    // Success derives from ParseError in CLI11, so its handler must stay first, or --help would be
    // reported as a usage error.
    return m_cli.exit(e);  // --help, --version
  } catch (const CLI::ParseError& e) {
    return UsageError(e.what());
  }
  // The subcommand did its work inside parse(), so the checks on the game's own flags do not apply
  // to it.
  if (opts.commandRan) return opts.exitCode;
  return CheckRun();
}

std::optional<int> CommandLine::CheckRun() {
  // Clicks keep their order from the command line, and the first one that cannot be read ends the
  // parse with code 2.
  for (const std::string& c : m_clicks) {
    auto click = ParseClick(c);
    if (!click) return UsageError("--click wants X,Y or a node path, with @SECONDS: \"" + c + "\"");
    run.clicks.push_back(*click);
  }
  if (!opts.headless && (run.render || !run.screenshot.empty()))
    return UsageError("--render and --screenshot need --headless");
  if (opts.headless && run.fullscreen)
    return UsageError("--fullscreen needs a window, not --headless");
  if (!run.screenshot.empty())
    if (std::string why = PngNameProblem(run.screenshot); !why.empty())
      return UsageError("--screenshot: " + why);
  // The default scene name goes through this lookup too, so it has to stay a name that FindScene
  // knows.
  if (!FindScene(sceneName)) {
    std::fprintf(stderr, "brawnix: --scene wants one of %s, got \"%s\"\n", SceneNames().c_str(),
                 sceneName.c_str());
    return 2;
  }
  return std::nullopt;
}

}  // namespace app

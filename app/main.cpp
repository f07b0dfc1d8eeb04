// brawnix: the game, its headless mode and the level tools in one binary.
#include <cstdio>

#include "app/CommandRegistry.h"

int main(int argc, char** argv) {
  CLI::App cli{"Brawnix - a puzzle-battle game for phones held upright"};
  cli.set_version_flag("--version", std::string("brawnix ") + BRAWNIX_VERSION);
  app::GlobalOptions opts;
  cli.add_option("--data-dir", opts.dataDir, "Where the player's progress is stored");
  cli.add_option("--content", opts.contentDir, "Content folder (levels, templates, sounds)");
  cli.add_option("--seed", opts.seed, "Seed every random source, for repeatable runs");
  cli.add_flag("--headless", opts.headless, "Run without a window or audio device");
  for (auto& add : app::Commands()) add(cli, opts);
  cli.require_subcommand(0, 1);
  CLI11_PARSE(cli, argc, argv);
  if (opts.commandRan) return opts.exitCode;

  app::ApplySeed(opts);
  std::printf("brawnix %s: the game window is not built yet; see --help.\n", BRAWNIX_VERSION);
  return 0;
}
